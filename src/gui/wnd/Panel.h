#pragma once
// A flat panel: a plain child window with a one-pixel frame that holds other controls and
// passes their notifications (commands, owner drawing, colours) on to its own parent, so
// the form that owns the panel handles its buttons as its own. A disabled panel shows its
// controls but takes no input.

#include <string_view>

#include "gui/wnd/Controls.h"

namespace tq::gui {

TWindow AddPanel(TControls& controls, std::string_view name, HWND parent);

} // namespace tq::gui
