/*
 * Splits a Windows-style argument text into separate arguments, and quotes one argument so that
 * the split gives it back unchanged. SplitCommandLine makes one pass over the text with an index
 * and a quoted flag. QuoteArgument writes the escapes that this pass undoes.
 */
#include "platform/CommandLine.h"

namespace tq::platform {

std::vector<std::string> SplitCommandLine(std::string_view text) {
    std::vector<std::string> args;
    size_t i = 0;
    const size_t n = text.size();
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (true) {
        while (i < n && isSpace(text[i]))
            ++i;
        // Trailing white space ends the loop here, so no empty argument is added at the end.
        if (i >= n) break;
        std::string arg;
        bool quoted = false;
        // The quoted flag lasts across quote toggles within one argument, so a"b c"d gives the
        // single argument ab cd.
        while (i < n && (quoted || !isSpace(text[i]))) {
            if (text[i] == '\\') {
                size_t slashes = 0;
                while (i < n && text[i] == '\\')
                    ++slashes, ++i;
                // Three backslashes before a quote give one backslash and a literal quote. Two
                // give one backslash and leave the quote for the quote branch to toggle.
                if (i < n && text[i] == '"') {
                    arg.append(slashes / 2, '\\');
                    if (slashes % 2 == 1) {
                        arg.push_back('"');
                        ++i;
                    }
                } else {
                    arg.append(slashes, '\\');
                }
            } else if (text[i] == '"') {
                // A "" pair inside quotes adds one quote, and quoting stays on.
                if (quoted && i + 1 < n && text[i + 1] == '"') {
                    arg.push_back('"');
                    i += 2;
                } else {
                    quoted = !quoted;
                    ++i;
                }
            } else {
                arg.push_back(text[i++]);
            }
        }
        // A lone "" still produces an empty argument.
        args.push_back(std::move(arg));
    }
    return args;
}

std::string QuoteArgument(std::string_view argument) {
    // The empty argument is quoted as "" so that the split keeps it.
    if (!argument.empty() && argument.find_first_of(" \t\n\r\"") == std::string_view::npos)
        return std::string(argument);
    std::string out = "\"";
    size_t slashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++slashes;
        } else if (c == '"') {
            // Backslashes before a quote are doubled, plus one to escape the quote: a\"b becomes
            // "a\\\"b", which splits back to a\"b.
            out.append(slashes * 2 + 1, '\\');
            slashes = 0;
        } else {
            out.append(slashes, '\\');
            slashes = 0;
        }
        if (c != '\\') out.push_back(c);
    }
    out.append(slashes * 2, '\\');
    out.push_back('"');
    return out;
}

} // namespace tq::platform
