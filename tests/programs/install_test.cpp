// Kivrel installed as a desktop application: `cmake --install` into a temporary DESTDIR, the
// files it puts there, the metadata checked by the distribution's own validators, and the
// installed program, run from another folder, finding its help beside itself.
#include "platform/present/png.h"
#include "tiltool/command_table.h"

#ifdef KIVREL_INSTALL_TEST

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class Installed : public ::testing::Test {
protected:
    // One installation for all the tests, under /usr as the Debian package has it.
    static void SetUpTestSuite()
    {
        root_ = fs::temp_directory_path() / ("kivrel-install-" + std::to_string(getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "elsewhere");
        installed_ = Shell("DESTDIR='" + (root_ / "dest").string()
            + "' '" KIVREL_CMAKE_COMMAND "' --install '" KIVREL_BINARY_DIR "' --prefix /usr");
    }
    static void TearDownTestSuite() { fs::remove_all(root_); }

    void SetUp() override { ASSERT_EQ(installed_.status, 0) << installed_.out << installed_.err; }

    static Outcome Shell(const std::string& command)
    {
        const fs::path out = root_ / "out.txt";
        const fs::path err = root_ / "err.txt";
        const std::string line
            = "(" + command + ") >'" + out.string() + "' 2>'" + err.string() + "'";
        const int raw = std::system(line.c_str());
        return { WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadText(out), ReadText(err) };
    }

    static fs::path Usr() { return root_ / "dest/usr"; }

    static fs::path root_;
    static Outcome installed_;
};

fs::path Installed::root_;
Outcome Installed::installed_;

TEST_F(Installed, EveryFileInItsPlace)
{
    std::set<std::string> expected = { "bin/kivrel", "bin/kivrel-til", "share/kivrel/kivrel.hlp",
        "share/applications/kivrel.desktop", "share/mime/packages/kivrel.xml",
        "share/metainfo/kivrel.metainfo.xml", "share/man/man1/kivrel.1.gz",
        "share/man/man1/kivrel-til.1.gz", "share/bash-completion/completions/kivrel-til",
        "share/doc/kivrel/LICENSE", "share/doc/kivrel/THIRD-PARTY.md", "share/doc/kivrel/copyright",
        "share/doc/kivrel/changelog.gz", "share/icons/hicolor/scalable/apps/kivrel.svg",
        "share/kivrel/boards/1-pyramid.board", "share/kivrel/boards/2-bridge.board",
        "share/kivrel/boards/3-citadel.board" };
    for (const int size : { 16, 32, 48, 64, 128, 256 }) {
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        expected.insert("share/icons/hicolor/" + name + "/apps/kivrel.png");

        kivrel::PngRgba icon;
        std::string error;
        ASSERT_TRUE(kivrel::ReadPngRgba(
            (Usr() / "share/icons/hicolor" / name / "apps/kivrel.png").string(), icon, error))
            << error;
        EXPECT_EQ(icon.width, size);
        EXPECT_EQ(icon.height, size);
        EXPECT_EQ(icon.samples[3], 0) << name << ": the corner is transparent";
    }
    std::set<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(root_ / "dest"))
        if (!entry.is_directory())
            found.insert(fs::relative(entry.path(), Usr()).string());
    EXPECT_EQ(found, expected);
    EXPECT_EQ(access((Usr() / "bin/kivrel").c_str(), X_OK), 0);
}

TEST_F(Installed, DesktopEntryPassesItsValidator)
{
    const fs::path entry = Usr() / "share/applications/kivrel.desktop";
    const Outcome check = Shell("desktop-file-validate '" + entry.string() + "'");
    EXPECT_EQ(check.status, 0) << check.out << check.err;
    EXPECT_EQ(check.out + check.err, "");
    const std::string text = ReadText(entry);
    for (const char* line : { "Exec=kivrel %f\n", "Icon=kivrel\n", "Terminal=false\n",
             "GenericName=Tile Set Editor\n", "Categories=Graphics;2DGraphics;RasterGraphics;\n",
             "MimeType=application/x-kivrel-tileset;\n" })
        EXPECT_NE(text.find(line), std::string::npos) << line;
}

TEST_F(Installed, MetainfoPassesAppstream)
{
    const Outcome check = Shell("appstreamcli validate --no-net '"
        + (Usr() / "share/metainfo/kivrel.metainfo.xml").string() + "'");
    EXPECT_EQ(check.status, 0) << check.out << check.err;
    const std::string metainfo = ReadText(Usr() / "share/metainfo/kivrel.metainfo.xml");
    EXPECT_NE(metainfo.find("<launchable type=\"desktop-id\">kivrel.desktop</launchable>"),
        std::string::npos);
    EXPECT_EQ(metainfo.find('@'), std::string::npos) << "a placeholder left unfilled";
}

// The Debian package that `cpack -G DEB` makes passes Debian's own checker without an error or a
// warning, and its copyright file carries the font data's notices.
TEST_F(Installed, DebianPackagePassesLintian)
{
    if (Shell("command -v lintian && command -v dpkg-shlibdeps").status != 0)
        GTEST_SKIP() << "lintian or dpkg-dev is not installed";
    const std::string copyright = ReadText(Usr() / "share/doc/kivrel/copyright");
    for (const char* notice : { "Format: https://www.debian.org/doc/packaging-manuals/",
             "License: Expat", "Andreas Schiffler", "License: Zlib", "A. V. Hershey",
             "(mit-eddie!ci-dandelion!hurt)", "*EXCEPT* the format distributed by" })
        EXPECT_NE(copyright.find(notice), std::string::npos) << notice;

    const fs::path packages = root_ / "packages";
    fs::create_directories(packages);
    const std::string cpack = (fs::path(KIVREL_CMAKE_COMMAND).parent_path() / "cpack").string();
    const Outcome pack = Shell("cd '" + packages.string() + "' && '" + cpack
        + "' -G DEB --config '" KIVREL_BINARY_DIR "/CPackConfig.cmake' -B '" + packages.string()
        + "'");
    ASSERT_EQ(pack.status, 0) << pack.out << pack.err;
    std::string deb;
    for (const auto& entry : fs::directory_iterator(packages))
        if (entry.path().extension() == ".deb")
            deb = entry.path().string();
    ASSERT_FALSE(deb.empty()) << pack.out;
    const Outcome check = Shell("lintian --no-cfg --fail-on error,warning '" + deb + "'");
    EXPECT_EQ(check.status, 0) << check.out << check.err;
    // Tags are printed as "E: package: tag" and "W: package: tag".
    EXPECT_EQ(check.out.find("E: "), std::string::npos) << check.out;
    EXPECT_EQ(check.out.find("W: "), std::string::npos) << check.out;
}

// The MIME database tool takes the file and maps *.til, in any case, to the tile set type.
TEST_F(Installed, TileSetTypeIsDeclared)
{
    const fs::path package = Usr() / "share/mime/packages/kivrel.xml";
    const Outcome wellFormed = Shell("xmllint --noout '" + package.string() + "'");
    EXPECT_EQ(wellFormed.status, 0) << wellFormed.err;

    const fs::path database = root_ / "mime";
    fs::create_directories(database / "packages");
    fs::copy_file(package, database / "packages/kivrel.xml", fs::copy_options::overwrite_existing);
    const Outcome update = Shell("update-mime-database '" + database.string() + "'");
    ASSERT_EQ(update.status, 0) << update.err;
    const std::string globs = ReadText(database / "globs2");
    EXPECT_NE(globs.find(":application/x-kivrel-tileset:*.til\n"), std::string::npos) << globs;
    EXPECT_EQ(globs.find(":cs"), std::string::npos) << "the glob must ignore case";
}

TEST_F(Installed, ManualPagesFormatWithoutWarnings)
{
    for (const char* page : { "kivrel.1.gz", "kivrel-til.1.gz" }) {
        const Outcome format = Shell("LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l '"
            + (Usr() / "share/man/man1" / page).string() + "'");
        EXPECT_EQ(format.status, 0) << page;
        EXPECT_EQ(format.err, "") << page;
        EXPECT_NE(format.out.find("EXIT STATUS"), std::string::npos) << page;
        EXPECT_NE(format.out.find("EXAMPLES"), std::string::npos) << page;
        // An entry's options belong on its tag line, not at the start of its paragraph.
        std::istringstream lines(format.out.substr(format.out.find("\nDESCRIPTION")));
        for (std::string line; std::getline(lines, line);) {
            const size_t text = line.find_first_not_of(' ');
            EXPECT_FALSE(text != std::string::npos && line[text] == '[') << page << ": " << line;
        }
    }
}

// The manual names every option the program's own usage text lists.
TEST_F(Installed, ManualTellsEveryOption)
{
    const Outcome usage = Shell("'" + (Usr() / "bin/kivrel").string() + "' --help");
    ASSERT_EQ(usage.status, 0);
    const Outcome manual = Shell("LC_ALL=C.UTF-8 MANWIDTH=200 man -E UTF-8 -l '"
        + (Usr() / "share/man/man1/kivrel.1.gz").string() + "'");
    std::istringstream words(usage.out);
    int options = 0;
    for (std::string word; words >> word;) {
        if (!word.starts_with("-"))
            continue;
        ++options;
        EXPECT_NE(manual.out.find(word), std::string::npos) << word << " is not in kivrel(1)";
    }
    EXPECT_GE(options, 5);
}

// kivrel-til's manual names every command and every option of each command's usage.
TEST_F(Installed, KivrelTilManualTellsEveryCommandAndOption)
{
    const std::string tool = "'" + (Usr() / "bin/kivrel-til").string() + "'";
    const Outcome manual = Shell("LC_ALL=C.UTF-8 MANWIDTH=200 man -E UTF-8 -l '"
        + (Usr() / "share/man/man1/kivrel-til.1.gz").string() + "'");
    ASSERT_EQ(manual.status, 0);
    int options = 0;
    for (const kivrel::TilCommand& table : kivrel::TilCommands()) {
        const std::string command = table.name;
        EXPECT_NE(manual.out.find("kivrel-til " + command), std::string::npos) << command;
        const Outcome usage = Shell(tool + " " + command + " --help");
        ASSERT_EQ(usage.status, 0) << command;
        std::istringstream words(usage.out);
        for (std::string word; words >> word;) {
            if (!word.starts_with("--"))
                continue;
            word = word.substr(0, word.find_first_not_of("abcdefghijklmnopqrstuvwxyz-", 2));
            ++options;
            EXPECT_NE(manual.out.find(word), std::string::npos)
                << word << " (" << command << ") is not in kivrel-til(1)";
        }
    }
    EXPECT_GE(options, 20);
}

// The installed completion offers the commands, and each command's own options.
TEST_F(Installed, BashCompletesKivrelTilCommandsAndOptions)
{
    const std::string script = (Usr() / "share/bash-completion/completions/kivrel-til").string();
    const auto complete = [&](const std::string& words) {
        const Outcome run = Shell("bash -c 'source \"" + script + "\" && COMP_WORDS=(" + words
            + ") && COMP_CWORD=$((${#COMP_WORDS[@]} - 1)) && _kivrel_til && echo ${COMPREPLY[*]}'");
        EXPECT_EQ(run.status, 0) << run.err;
        return run.out;
    };
    EXPECT_EQ(complete("kivrel-til ex"), "export\n");
    EXPECT_EQ(complete("kivrel-til import a.png S.TIL --re"), "--remap --replace-name\n");
    EXPECT_EQ(complete("kivrel-til import a.png S.TIL --remap n"), "nearest\n");
    EXPECT_EQ(complete("kivrel-til check --d"), "--duplicates\n");
}

// Without the bash-completion package, file names come from bash's own list, and one with
// spaces is one name however the word is typed.
TEST_F(Installed, BashCompletionWithoutItsPackageKeepsNamesWithSpacesWhole)
{
    const fs::path folder = root_ / "names";
    fs::create_directories(folder / "my sets");
    std::ofstream(folder / "my set.til").put('\0');
    std::ofstream(folder / "other.png").put('\0');
    // The words on the line as typed, the last one being completed; the names found in order.
    std::ofstream(folder / "complete.sh")
        << "unset -f _filedir _init_completion\n"
        << "source '" << (Usr() / "share/bash-completion/completions/kivrel-til").string() << "'\n"
        << "COMP_WORDS=(\"$@\") COMP_CWORD=$(($# - 1))\n"
        << "_kivrel_til && printf '[%s]\\n' \"${COMPREPLY[@]}\" | LC_ALL=C sort | tr -d '\\n'\n";
    const auto complete = [&](const std::string& words, const std::string& typed) {
        std::string quoted;
        for (const char c : typed)
            quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        const Outcome run = Shell("cd '" + folder.string() + "' && bash complete.sh kivrel-til "
            + words + " '" + quoted + "'");
        EXPECT_EQ(run.status, 0) << run.err;
        return run.out;
    };
    for (const char* typed : { "my", "my\\ se", "\"my s", "'my s" }) {
        EXPECT_EQ(complete("info", typed), "[my set.til][my sets]") << typed;
        EXPECT_EQ(complete("board S.TIL out.png --board", typed), "[my set.til][my sets]") << typed;
    }
    EXPECT_EQ(complete("diff A.TIL B.TIL --png", "o"), "[other.png]");
}

// Run from a folder with no help in it and a PATH without the program's: the help is found in
// ../share/kivrel beside the program, and its first page is shown, not the missing-file box.
TEST_F(Installed, ProgramFromAnotherFolderShowsItsHelp)
{
    const fs::path elsewhere = root_ / "elsewhere";
    std::ofstream(elsewhere / "help.txt") << "key Enter\nkey F1\nshot help.png\nkey Esc\n";
    const Outcome run = Shell("cd '" + elsewhere.string() + "' && PATH=/usr/bin:/bin '"
        + (Usr() / "bin/kivrel").string() + "' --script help.txt");
    ASSERT_EQ(run.status, 0) << run.err;

    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    std::vector<kivrel::Rgb> palette;
    std::string error;
    ASSERT_TRUE(kivrel::ReadIndexedPng(
        (elsewhere / "help.png").string(), width, height, pixels, palette, error))
        << error;
    ASSERT_EQ(width, 640);
    auto at = [&](int x, int y) { return int(pixels[size_t(y * width + x)]); };
    EXPECT_EQ(at(164, 42), 8) << "the page box";
    EXPECT_NE(at(172, 145), 12) << "the missing-file box";
    int title = 0;
    for (int y = 51; y <= 58; ++y)
        for (int x = 174; x < 460; ++x)
            title += at(x, y) == 4;
    EXPECT_GT(title, 40) << "the first page's title in red";
}

// The boards are found beside the installed help as the help is, from anywhere.
TEST_F(Installed, ProgramFromAnotherFolderFindsItsBoards)
{
    const fs::path elsewhere = root_ / "elsewhere";
    std::ofstream set(elsewhere / "TWO.TIL", std::ios::binary);
    set << std::string(1600, '\x12');
    set.close();
    const Outcome run
        = Shell("cd '" + elsewhere.string() + "' && XDG_DATA_HOME='" + elsewhere.string() + "' '"
            + (Usr() / "bin/kivrel-til").string() + "' board TWO.TIL board.png --board citadel");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::exists(elsewhere / "board.png"));
}

} // namespace

#endif
