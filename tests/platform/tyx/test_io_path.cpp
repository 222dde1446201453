// Path helpers and wildcard matching, as tables.
#include "tyx/Path.h"

#include <gtest/gtest.h>

#include <string>

using tyx::CString;
namespace path = tyx::path;

namespace {

// Tables of inputs and expected results are run through the functions in tyx::path. SPathCase is
// the row type of the first table; the other tests declare theirs locally and loop over them,
// naming the failing row in the message. Functions that belong together are chained: a path made
// relative is expanded again to give back the target, and a cleaned file name is joined to a
// folder and split off again. A new case is usually one more row, which has to satisfy each check
// in its loop.
struct SPathCase {
    const char* input;
    const char* directory;
    const char* filename;
    const char* extension;
    const char* withoutExtension;
};

TEST(IoPath, ComponentsOfPaths) {
    // The last slash divides folder and name, and a dot counts as the start of an extension just
    // inside the name and not as its first character. So "a.b/c" and ".profile" have no extension,
    // and "archive.tar.gz" has ".gz". The folder loses its trailing slashes unless it is the root:
    // "/a//b.x" gives "/a", but "/c" gives "/".
    const SPathCase cases[] = {
        {"/a/b/c.txt", "/a/b", "c.txt", ".txt", "/a/b/c"},
        {"c.txt", "", "c.txt", ".txt", "c"},
        {"/c", "/", "c", "", "/c"},
        {"/a/b/", "/a/b", "", "", "/a/b/"},
        {"a.b/c", "a.b", "c", "", "a.b/c"},
        {"/a/.profile", "/a", ".profile", "", "/a/.profile"},
        {"/a/archive.tar.gz", "/a", "archive.tar.gz", ".gz", "/a/archive.tar"},
        {"", "", "", "", ""},
        {"/a//b.x", "/a", "b.x", ".x", "/a//b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_STREQ(path::GetDirectory(c.input).c_str(), c.directory);
        EXPECT_STREQ(path::GetFilename(c.input).c_str(), c.filename);
        EXPECT_STREQ(path::GetExtension(c.input).c_str(), c.extension);
        EXPECT_STREQ(path::RemoveExtension(c.input).c_str(), c.withoutExtension);
    }
}

TEST(IoPath, SplitMakeAndChange) {
    // Empty components disappear, so "/a//b/" yields "a" and "b", and a leading slash makes no
    // difference to the result.
    const struct {
        const char* input;
        std::string joined; // components joined by '|'
    } splits[] = {{"/FrameRate", "FrameRate"}, {"", ""}, {"/", ""}, {"/a//b/", "a|b"}, {"x/y/z", "x|y|z"}};
    for (const auto& c : splits) {
        SCOPED_TRACE(c.input);
        const tyx::TArray<CString> parts = path::SplitPath(c.input);
        std::string joined;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            // The bar goes before each component but the first, so the text has no bar at either
            // end.
            if (i)
                joined += '|';
            joined += parts[i].str();
        }
        EXPECT_EQ(joined, c.joined);
    }

    // Exactly one separator must stand between the two parts, whether neither or one of them
    // brings it along. If one part is empty, no separator is added, so an empty folder does not
    // turn "x.xml" into an absolute path.
    const struct {
        const char* directory;
        const char* name;
        char separator;
        const char* expected;
    } joins[] = {
        {"/data", "x.xml", '/', "/data/x.xml"},
        {"/data/", "x.xml", '/', "/data/x.xml"},
        {"/data", "/x.xml", '/', "/data/x.xml"},
        {"", "x.xml", '/', "x.xml"},
        {"/data", "", '/', "/data"},
        {"C:\\d", "x", '\\', "C:\\d\\x"},
    };
    for (const auto& c : joins)
        EXPECT_STREQ(path::MakePath(c.directory, c.name, c.separator).c_str(), c.expected) << c.directory;

    // The new extension may come with or without its dot, and an empty one removes the old
    // extension together with its dot.
    EXPECT_STREQ(path::ChangeExtension("/a/cal.cal", ".inc").c_str(), "/a/cal.inc");
    EXPECT_STREQ(path::ChangeExtension("/a/cal", "inc").c_str(), "/a/cal.inc");
    EXPECT_STREQ(path::ChangeExtension("/a/cal.cal", "").c_str(), "/a/cal");
    // The extension is appended unless the name already has it. The comparison ignores letter
    // case, so "out.ZDQ" stays as it is.
    EXPECT_STREQ(path::MakeFilename("out", ".zdq").c_str(), "out.zdq");
    EXPECT_STREQ(path::MakeFilename("out.ZDQ", ".zdq").c_str(), "out.ZDQ");
}

TEST(IoPath, RelativeAndExpandedPaths) {
    // The base is a document unless it ends with a slash, so its last component is dropped first.
    // For "/data/a/b/c/doc.xml" and "/data/x/y.z" the folder is "/data/a/b/c" and the shared part
    // "/data"; three steps up and then "x/y.z" give "../../../x/y.z".
    const struct {
        const char* base;
        const char* target;
        const char* relative;
    } cases[] = {
        {"/data/a/chain.xml", "/data/a/ref/r.img", "ref/r.img"},
        {"/data/a/chain.xml", "/data/b/r.img", "../b/r.img"},
        {"/data/a/", "/data/a/x", "x"},
        {"/data/a/b/c/doc.xml", "/data/x/y.z", "../../../x/y.z"},
        {"/data/a/doc.xml", "/data/a", "."},
        {"/data/a/b/doc.xml", "/data/a", ".."},
        {"/data/a/doc.xml", "/other/file", "../../other/file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.base) + " -> " + c.target);
        const CString relative = path::RelativePath(c.base, c.target, '/');
        EXPECT_STREQ(relative.c_str(), c.relative);
        // The two helpers are inverse to each other for one base.
        EXPECT_STREQ(path::ExpandRelativePath(c.base, relative, '/').c_str(), c.target);
    }
    // The folder moved: the relative path follows the document.
    EXPECT_STREQ(path::ExpandRelativePath("/data/b/chain.xml", "ref/r.img", '/').c_str(),
                 "/data/b/ref/r.img");
    // An absolute path stays itself, only normalised.
    EXPECT_STREQ(path::ExpandRelativePath("/data/b/chain.xml", "/x/./y/../z", '/').c_str(), "/x/z");
    // A relative target cannot be made relative to an absolute base: unchanged.
    EXPECT_STREQ(path::RelativePath("/data/a/doc.xml", "ref/r.img", '/').c_str(), "ref/r.img");
    // A working directory as the base (ends with the separator).
    EXPECT_STREQ(path::ExpandRelativePath("/", "12-run", '/').c_str(), "/12-run");
    // An empty base adds nothing, so the result stays relative.
    EXPECT_STREQ(path::ExpandRelativePath("", "12-run", '/').c_str(), "12-run");
    // ".." cannot climb above the root.
    EXPECT_STREQ(path::ExpandRelativePath("/a/doc.xml", "../../../x", '/').c_str(), "/x");

    tyx::TArray<CString> files;
    files.push_back("/d/pkg/movie.zdq");
    files.push_back("/d/pkg/cal/cal.cal");
    files.push_back("/d/pkg/info.xml");
    // The result ends with a slash, which marks it as a folder for RelativePath() below. Given
    // "/d/pkg" instead, the last component would be taken for a document in "/d", and the result
    // would be "pkg/cal/cal.cal".
    const CString parent = path::CommonParent(files);
    EXPECT_STREQ(parent.c_str(), "/d/pkg/");
    EXPECT_STREQ(path::RelativePath(parent, files[1], '/').c_str(), "cal/cal.cal");
}

TEST(IoPath, SafeFilenamesStayInTheirFolder) {
    // Separators, control characters and the characters : * ? " < > | each become one underscore,
    // so the length stays the same. Dots are replaced just when the whole name is "." or "..", and
    // an empty name becomes a single underscore. In "../../etc/passwd" the dots may stay, because
    // without slashes they no longer name a parent folder.
    const struct {
        const char* name;
        const char* safe;
    } cases[] = {
        {"camera 12", "camera 12"},
        {"..", "__"},
        {".", "_"},
        {"", "_"},
        {"../../etc/passwd", ".._.._etc_passwd"},
        {"a/b\\c", "a_b_c"},
        {"x:y*z?\"<>|", "x_y_z_____"},
        {"tab\there\nnew", "tab_here_new"},
        {"SchemaVersion.1.0@GenICam#GenCP#Maker#Fam#1@XMLVersion.1.2.3",
         "SchemaVersion.1.0@GenICam#GenCP#Maker#Fam#1@XMLVersion.1.2.3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CString safe = path::MakeSafeFilename(c.name);
        EXPECT_STREQ(safe.c_str(), c.safe);
        // One component that names neither the folder nor its parent.
        EXPECT_EQ(safe.find('/'), CString::npos);
        EXPECT_EQ(safe.find('\\'), CString::npos);
        EXPECT_FALSE(safe.empty() || safe.Equals(".") || safe.Equals(".."));
        // Joined to a folder and split again, the name must give back that very folder. This
        // covers the real use better than looking for single characters.
        EXPECT_STREQ(path::GetDirectory(path::MakePath("/base", safe)).c_str(), "/base");
        // The cast is needed because char may be signed, and bytes from 0x80 upwards would then
        // compare as negative numbers.
        for (char ch : safe)
            EXPECT_GE(static_cast<unsigned char>(ch), 0x20u);
    }
}

TEST(IoPath, SamePath) {
    // These paths need not exist, so the comparison has to work on the normalised text and cannot
    // depend on the file system finding them.
    EXPECT_TRUE(path::IsSamePath("/no/such/dir/../file", "/no/such/file"));
    EXPECT_TRUE(path::IsSamePath("/no//such/./file", "/no/such/file"));
    // Letter case separates two paths here, unlike in the wildcard matching below, which ignores
    // it by default.
    EXPECT_FALSE(path::IsSamePath("/no/such/file", "/no/such/File"));
    EXPECT_TRUE(path::IsSamePath("/tmp", "/tmp/"));
}

TEST(IoPath, WildcardMatching) {
    // A bar separates alternatives, and the whole name must match one of them: "a|b" does not
    // match "ab". An empty alternative matches the empty name, as in "a||b". A star may stand for
    // nothing, while a question mark needs exactly one character. In the last row the star has to
    // try each position before the match fails.
    const struct {
        const char* pattern;
        const char* name;
        bool matches;
    } cases[] = {
        {"*", "anything", true},
        {"*", "", true},
        {"", "", true},
        {"", "x", false},
        {"lib"
         "tyxcam*"
         ".so",
         "libtyxcamGEV.so", true},
        {"libtyxcam*.so", "libtyxcamui.so.1", false},
        {"libtyxcam*.so", "libtyxcam.so", true},
        {"*.pal", "iron.pal", true},
        {"*.pal", "iron.pal.bak", false},
        {"?", "a", true},
        {"?", "", false},
        {"?", "ab", false},
        {"a?c", "abc", true},
        {"*GEV*|*KDW*", "libtyxcamKDW.so", true},
        {"*GEV*|*KDW*", "libtyxcamVexl.so", false},
        {"a||b", "", true},
        {"|", "", true},
        {"a|b", "ab", false},
        {"*a*b*c*", "xxaxxbxxcxx", true},
        {"*a*b*c*", "xxaxxcxxbxx", false},
        {"ABC", "abc", true}, // letter case is ignored
        {"**", "", true},
        {"*x", "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxy", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(path::WildcardMatch(c.pattern, c.name), c.matches) << c.pattern << " / " << c.name;
    // The third argument turns on case-sensitive matching, so the pair accepted in the table is
    // now refused.
    EXPECT_FALSE(path::WildcardMatch("ABC", "abc", true));
}

} // namespace
