// Dates as the user's locale writes them: a short date and a time without seconds.

#include <gtest/gtest.h>

#include <string>

#include "gui/UserLocale.h"

namespace tq::gui::test {
namespace {

TEST(UserLocale, AStoredDateIsWrittenAsTheLocaleWritesDates) {
    struct Case {
        const wchar_t* Locale;
        const char* Stored;
        std::string Shown;
    } cases[] = {
        {L"en-US", "15.12.2026 05:35:35", "12/15/2026 5:35 AM"},
        {L"en-US", "01.02.2006 17:00:00", "2/1/2006 5:00 PM"},
        {L"de-DE", "15.12.2026 05:35:35", "15.12.2026 05:35"},
        {L"fi-FI", "15.12.2026 05:35:35", "15.12.2026 5.35"},
        // Not a stored date: shown as it is.
        {L"en-US", "N/A", "N/A"},
        {L"en-US", "31.13.2006 10:00:00", "31.13.2006 10:00:00"},
        {L"en-US", "15.12.2026 05:35:35 extra", "15.12.2026 05:35:35 extra"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LocaleDateTimeText(c.Stored, c.Locale), c.Shown) << c.Stored;
}

} // namespace
} // namespace tq::gui::test
