#include "platform/dos_codes.h"

#include <ostream>

namespace kivrel {

std::string DosErrorText(int code)
{
    for (const auto& row : kDosErrorTexts)
        if (row.code == code)
            return row.text;
    return "Unknown";
}

std::ostream& operator<<(std::ostream& out, const DosResult& result)
{
    return out << static_cast<int>(result.Code()) << ' ' << result.Text();
}

} // namespace kivrel
