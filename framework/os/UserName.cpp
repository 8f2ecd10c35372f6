#include "framework/os/UserName.h"

#include "framework/core/CodePage.h"

#include <pwd.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

// The entry's field through the reentrant call, so no other caller's
// lookup can overwrite it meanwhile.
template <class Field> std::string PasswdField(Field field)
{
    long nSize = sysconf(_SC_GETPW_R_SIZE_MAX);
    if (nSize <= 0 || nSize > 1 << 20)
        nSize = 16384;
    std::vector<char> buffer(static_cast<size_t>(nSize));
    passwd entry{};
    passwd* pResult = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &pResult) != 0 || pResult == nullptr)
        return std::string();
    const char* psz = field(entry);
    return psz != nullptr ? std::string(psz) : std::string();
}

CString ToProgramText(const std::string& utf8)
{
    bool bLossless = true;
    CString text = Utf8ToCp932(utf8, &bLossless);
    return bLossless ? text : CString();
}

} // namespace

CString GetLogonUserName()
{
    return ToProgramText(PasswdField([](const passwd& e) { return e.pw_name; }));
}

CString GetUserFullName()
{
    // The comment field's first part (before a comma) is the full name.
    std::string gecos = PasswdField([](const passwd& e) { return e.pw_gecos; });
    const size_t nComma = gecos.find(',');
    if (nComma != std::string::npos)
        gecos.resize(nComma);
    return ToProgramText(gecos);
}
