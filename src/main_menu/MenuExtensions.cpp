/*
 * Keeps one process-wide list of functions that add menus to a bar; register them before a bar is
 * filled, because bars already filled are not revisited.
 */
#include "main_menu/MenuExtensions.h"

namespace quorvel {

std::vector<MenuExtensions::Populator>& MenuExtensions::populators()
{
    static std::vector<Populator> list;
    return list;
}

void MenuExtensions::add(Populator populator)
{
    if (populator)
        populators().push_back(std::move(populator));
}

void MenuExtensions::populate(QMenuBar* bar, QWidget* window)
{
    if (!bar)
        return;
    for (const auto& populator : populators())
        populator(bar, window);
}

void MenuExtensions::clear()
{
    populators().clear();
}

} // namespace quorvel
