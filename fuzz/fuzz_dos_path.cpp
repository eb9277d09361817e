// Feeds arbitrary DOS names to the path resolver over a small tree of its own (mixed-case
// names, a file, a link), and masks and names to the wildcard matcher. The first byte picks
// what is tried.
//
// The resolver must answer a DOS code it documents, and a host path only with 0: for an
// existing name one that exists, made of the tree's own names. The matcher must agree with a
// plain recursive matcher on short inputs.
#include "platform/dos.h"
#include "platform/dos/dos_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using namespace kivrel;

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

std::filesystem::path tree;

void RemoveTree()
{
    std::error_code ignored;
    std::filesystem::remove_all(tree, ignored);
}

// The tree the names resolve in, made once and made current.
void MakeTree()
{
    if (!tree.empty())
        return;
    char pattern[] = "/tmp/kivrel-fuzz-dos-XXXXXX";
    Check(mkdtemp(pattern) != nullptr);
    tree = pattern;
    std::filesystem::create_directories(tree / "Sets" / "old");
    std::filesystem::create_directories(tree / "PICS");
    std::ofstream(tree / "Sets" / "set1.til") << "x";
    std::ofstream(tree / "Sets" / "SET1.TIL") << "y";
    std::ofstream(tree / "readme") << "z";
    std::filesystem::create_symlink("Sets", tree / "link");
    std::filesystem::current_path(tree);
    std::atexit(RemoveTree);
}

char Upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; }

bool ReferenceMatch(const char* name, const char* mask)
{
    if (*mask == '\0')
        return *name == '\0';
    if (*mask == '*')
        return ReferenceMatch(name, mask + 1) || (*name != '\0' && ReferenceMatch(name + 1, mask));
    if (*name == '\0')
        return false;
    return (*mask == '?' || Upper(*mask) == Upper(*name)) && ReferenceMatch(name + 1, mask + 1);
}

void TryResolve(const std::string& name, bool mayCreate)
{
    std::string host;
    const DosResult result = ResolveDosPath(name, mayCreate, host);
    Check(result.Ok() || result == kFileNotFound || result == kPathNotFound
        || result == kAccessDenied);
    if (result.Failed())
        return;
    Check(!host.empty() && host.find('\0') == std::string::npos);
    struct stat info { };
    if (!mayCreate)
        Check(lstat(host.c_str(), &info) == 0);
    std::string full;
    const DosResult trueResult = TrueName(name, full);
    if (trueResult.Ok())
        Check(full.rfind("C:\\", 0) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    MakeTree();
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % 3) {
    case 0:
        TryResolve(text, false);
        break;
    case 1:
        TryResolve(text, true);
        break;
    default: {
        // "name|mask"; the reference is exponential, so only short ones are compared.
        const size_t bar = text.find('|');
        const std::string name = text.substr(0, bar);
        const std::string mask = bar == std::string::npos ? "" : text.substr(bar + 1);
        const bool match = MatchDosMask(name, mask);
        Check(HasDosWildcards(mask) == (mask.find_first_of("*?") != std::string::npos));
        if (mask == "*.*")
            Check(match);
        else if (name.size() <= 12 && mask.size() <= 12 && name.find('\0') == std::string::npos
            && mask.find('\0') == std::string::npos)
            Check(match == ReferenceMatch(name.c_str(), mask.c_str()));
        break;
    }
    }
    return 0;
}
