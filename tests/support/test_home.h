// A home folder of the test program's own: the plug-in reads its settings under the home folder,
// so every test program starts from an empty one instead of the developer's.
#pragma once

#include <QString>

namespace test_home {

// Points HOME at an empty folder made for this process, before anything reads it. The folder is
// made once and removed when the process ends, also when QTest ends it by itself (asked for
// -functions). Its path, or an empty string when no folder could be made.
QString useScratchHome();

// The folder useScratchHome() made, or an empty string before that.
QString folder();

}  // namespace test_home
