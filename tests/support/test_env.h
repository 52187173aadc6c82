#pragma once

#include <QString>

#include <functional>

namespace korbly::test {

// The private HOME of this test binary: a temporary folder created before the Qt application,
// with XDG_DATA_HOME, XDG_CONFIG_HOME, XDG_CACHE_HOME and the documents folder inside it, so no
// test ever touches a real user's data.
QString testHome();

// A fresh, empty folder below testHome() for one test.
QString freshDir(const QString& name);

// Processes events (deferred deletes included) until `bedingung` holds; false after `ms` milliseconds.
bool warteBis(const std::function<bool()>& bedingung, int ms = 3000);

} // namespace korbly::test
