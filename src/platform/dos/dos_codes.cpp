#include "platform/dos_codes.h"

namespace kivrel {

std::string DosErrorText(int code)
{
    for (const auto& row : kDosErrorTexts)
        if (row.code == code)
            return row.text;
    return "Unknown";
}

} // namespace kivrel
