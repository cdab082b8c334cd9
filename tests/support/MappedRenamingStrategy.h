// MappedRenamingStrategy: a renaming strategy that gives each name the new name from a table, or
// fails with the table's reason; a name not in the table keeps itself. Any thread.
#pragma once

#include "renaming/RenamingStrategy.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace quorvel::test {

class MappedRenamingStrategy final : public RenamingStrategy {
public:
    /// A value beginning with "!" is a failure whose reason is the rest.
    explicit MappedRenamingStrategy(std::map<std::string, std::string> table)
        : m_table(std::move(table))
    {
    }

    RenameResult apply(const QByteArray& to, RenameBudget* = nullptr) const override
    {
        const auto found = m_table.find(to.toStdString());
        if (found == m_table.end())
            return RenameResult::renamed(to);
        if (!found->second.empty() && found->second.front() == '!')
            return RenameResult::failed(RenameFailure::matchFailed, QString::fromStdString(found->second.substr(1)));
        return RenameResult::renamed(QByteArray::fromStdString(found->second));
    }

    static RenamingStrategyPtr make(std::map<std::string, std::string> table)
    {
        return std::make_shared<MappedRenamingStrategy>(std::move(table));
    }

private:
    std::map<std::string, std::string> m_table;
};

} // namespace quorvel::test
