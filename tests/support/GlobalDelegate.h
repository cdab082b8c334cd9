// The global store that windows announce themselves to in widget tests: one delegate for the whole
// test program, starting no services and sending usage events nowhere. Main thread.
#pragma once

#include "app/AppDelegate.h"

namespace quorvel::test {

inline AppDelegate& globalDelegate()
{
    static AppDelegate* delegate = [] {
        AppDelegate::setUsageSink([](const QString&, const QMap<QString, QString>&) {});
        return new AppDelegate(AppDelegate::LaunchServices::none());
    }();
    return *delegate;
}

} // namespace quorvel::test
