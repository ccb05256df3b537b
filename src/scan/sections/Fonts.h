#pragma once
// Scan section 8: font registrations whose font file is found neither in the Fonts folder
// nor at the path given, with or without the usual font file extensions.

#include <string>

#include "platform/RegistryTypes.h"

namespace tq {

class TSectionContext;

void CheckFonts(TSectionContext& scanner);
// Examines the values of one font key (fontsFolder ends in a backslash).
void CheckFontKey(TSectionContext& scanner, RegKey root, const std::string& keyPath,
                  const std::string& fontsFolder);

} // namespace tq
