#pragma once
// Resource identifiers shared by the resource script and the code.

#define TQ_PROGRAM_ICON_ID 101

#ifdef __cplusplus
namespace tq::gui {
constexpr int kProgramIconId = TQ_PROGRAM_ICON_ID;
}
#endif
