// Text that came from outside (files, headers, names) made safe to print on a terminal.
#pragma once

#include <string>

// The text with every control character written as \xNN and every backslash as \\, so that no escape
// sequence of the text reaches the terminal: the C0 controls and DEL, the C1 controls U+0080..U+009F, and
// bytes that are not UTF-8. Other UTF-8 characters stay as they are.
std::string EscapeControls(const std::string& text);
