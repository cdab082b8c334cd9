#include "QuorvelResources.h"

#include <QtCore/qglobal.h>

// Q_INIT_RESOURCE must be used outside any namespace.
static void initTranslationsResource()
{
    Q_INIT_RESOURCE(quorvel_translations);
}

namespace quorvel {

void initQuorvelResources()
{
    initTranslationsResource();
}

} // namespace quorvel
