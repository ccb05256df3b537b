#pragma once
// What both windows share: the program's folders, the loaded language texts and the
// language-file reader. Created once at start-up and handed to each window.

#include "app/Environment.h"
#include "app/Language.h"
#include "files/FileTools.h"

namespace tq::gui {

struct TGuiContext {
    TEnvironment Env;
    TLanguage Language;
    TFileTools Tools;
};

} // namespace tq::gui
