// Attachment contents on their way out of the database: content sniffing over
// real file headers, the file-name rule, and the copies written for the
// default program (private, never executable, never outside their folder,
// never something the desktop would run) and for the user's own folder.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "negotiations/attachments.hpp"
#include "negotiations/file_names.hpp"
#include "negotiations/sniffing.hpp"
#include "test_support.hpp"

namespace fenrow {
namespace {

// Copies the characters of text into a byte vector, so attachment contents can be written as
// string literals.
std::vector<std::uint8_t> bytes(std::string_view text) { return {text.begin(), text.end()}; }

// Each labelled header is paired with the MIME type sniffMimeType must give. Text types carry a
// charset. A signature counts only at the very start, except for HTML and XML, which may follow
// white space, and a tag followed by a newline is not taken as HTML. A control byte makes
// otherwise readable content application/octet-stream.
TEST(ContentSniffing, RecognisesRealFileHeaders) {
    using namespace std::string_view_literals;
    const struct {
        const char* what;
        std::string_view header;
        const char* type;
    } cases[] = {
        {"PNG", "\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR\0\0\0\x10"sv, "image/png"},
        {"JPEG (JFIF)", "\xFF\xD8\xFF\xE0\0\x10JFIF\0"sv, "image/jpeg"},
        {"GIF", "GIF89a\x01\0\x01\0\x80\0\0"sv, "image/gif"},
        {"WebP", "RIFF\x24\0\0\0WEBPVP8 \x18\0\0\0"sv, "image/webp"},
        {"RIFF that is not WebP", "RIFF\x24\0\0\0WAVEfmt "sv, "audio/wave"},
        {"BMP", "BM\x3A\0\0\0\0\0\0\0\x36\0\0\0"sv, "image/bmp"},
        {"PDF", "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n"sv, "application/pdf"},
        {"PDF after white space is not PDF", "\n%PDF-1.7\n"sv, "text/plain; charset=utf-8"},
        {"ZIP (also .docx)", "PK\x03\x04\x14\0\x06\0\x08\0"sv, "application/zip"},
        {"gzip", "\x1F\x8B\x08\0\0\0\0\0"sv, "application/x-gzip"},
        {"MP4", "\0\0\0\x18" "ftypmp42\0\0\0\0isommp42"sv, "video/mp4"},
        {"MP4 with the brand among the compatible ones", "\0\0\0\x18" "ftypisom\0\0\x02\0iso2mp41"sv, "video/mp4"},
        {"WebM", "\x1A\x45\xDF\xA3\x9F\x42\x86\x81\x01\x42\xF7\x81\x01\x42\xF2\x81\x04\x42\xF3\x81\x08\x42\x82\x84webm"
                 "\x42\x87"sv,
         "video/webm"},
        {"MP3 with a tag", "ID3\x04\0\0\0\0\0\x23"sv, "audio/mpeg"},
        {"plain UTF-8", "Dear Sir, \xE2\x82\xAC 1.200 owed\r\n"sv, "text/plain; charset=utf-8"},
        {"UTF-8 with BOM", "\xEF\xBB\xBFHello"sv, "text/plain; charset=utf-8"},
        {"UTF-16LE with BOM", "\xFF\xFEH\0i\0"sv, "text/plain; charset=utf-16le"},
        {"UTF-16BE with BOM", "\xFE\xFF\0H\0i"sv, "text/plain; charset=utf-16be"},
        {"HTML after white space", " \t\r\n<!doctype html><html>"sv, "text/html; charset=utf-8"},
        {"HTML tag needs its terminator", "<html\n>"sv, "text/plain; charset=utf-8"},
        {"HTML comment", "<!-- x -->"sv, "text/html; charset=utf-8"},
        {"XML", "  <?xml version=\"1.0\"?>"sv, "text/xml; charset=utf-8"},
        {"PostScript", "%!PS-Adobe-3.0\n"sv, "application/postscript"},
        {"binary junk", "\x7F" "ELF\x02\x01\x01\0\0\0"sv, "application/octet-stream"},
        {"control bytes", "abc\x01" "def"sv, "application/octet-stream"},
    };
    // Copies each header into bytes, the form sniffMimeType takes.
    for (const auto& c : cases) {
        std::vector<std::uint8_t> content(c.header.begin(), c.header.end());
        EXPECT_EQ(sniffMimeType(content), c.type) << c.what;
    }
}

// A NUL at index 512 lies past the 512 bytes inspected, so the content stays plain text. Moving it
// to index 511 brings it inside them and makes the content binary.
TEST(ContentSniffing, LooksOnlyAtTheFirst512Bytes) {
    std::vector<std::uint8_t> content(512, 'a');
    content.push_back(0x00);
    EXPECT_EQ(sniffMimeType(content), "text/plain; charset=utf-8");
    content[511] = 0x00;
    EXPECT_EQ(sniffMimeType(content), "application/octet-stream");
}

// Only the last path part is kept, whether split by slash or backslash. Forbidden and control
// characters become underscores, and dots and spaces at either end are trimmed. An empty result
// becomes attachment, and a known type adds its usual extension. Reserved device names such as
// CON, nul, com1 and Lpt9 get a leading underscore regardless of case or extension, but longer
// names such as console and com10 do not.
TEST(AttachmentFileNames, KeepOnlyAPlainNameAndAddTheUsualExtension) {
    const struct {
        const char* name;
        const char* type;
        const char* expected;
    } cases[] = {
        {"C:\\scans\\letter?.pdf", "", "letter_.pdf"},
        {"...", "", "attachment"},
        {"...", "application/pdf", "attachment.pdf"},
        {"  . notice .  ", "text/plain; charset=utf-8", "notice.txt"},
        {"scan", "image/jpeg", "scan.jpeg"},
        {"scan", "application/x-unknown", "scan"},
        {"../../.bashrc", "", "bashrc"},
        {"/etc/passwd", "", "passwd"},
        {"a\tb\x01<c>|d\x7F:e*\"f", "", "a_b__c__d__e__f"},
        {"Größe 1.pdf", "", "Größe 1.pdf"},
        {"..\\..", "", "attachment"},
        {"CON", "", "_CON"},
        {"nul.txt", "", "_nul.txt"},
        {"com1", "application/pdf", "_com1.pdf"},
        {"Lpt9 .log", "", "_Lpt9 .log"},
        {"console.txt", "", "console.txt"},
        {"com10.txt", "", "com10.txt"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(attachmentFileName(c.name, c.type), c.expected) << c.name << " / " << c.type;
    }
}

TEST(AttachmentFileNames, StayWithinTheFileSystemsLimitKeepingTheExtension) {
    std::string han;
    for (int i = 0; i < 90; ++i) han += "\u6587";  // three bytes each
    std::string hanKept;
    for (int i = 0; i < 83; ++i) hanKept += "\u6587";
    const std::pair<std::string, std::string> cases[] = {
        {std::string(300, 'a') + ".pdf", std::string(251, 'a') + ".pdf"},
        {han + ".pdf", hanKept + ".pdf"},
        {std::string(300, 'a'), std::string(255, 'a')},
        {"a." + std::string(300, 'b'), "a." + std::string(253, 'b')},
    };
    for (const auto& [name, expected] : cases) EXPECT_EQ(attachmentFileName(name, ""), expected) << name;
}

// Fixture whose opened folder lies under the temporary root, the folder writeOpenedCopy is given
// in each test.
class OpenedCopies : public testing::TempHome {
protected:
    std::string folder() const { return (root / "opened").string(); }

    // Fails the test when stat fails. The 07777 mask keeps the setuid, setgid and sticky bits
    // along with the permission bits, so a stray one would also show.
    static mode_t modeOf(const std::string& path) {
        struct stat info {};
        EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
        return info.st_mode & 07777;
    }
};

// writeOpenedCopy(folder, id, attachment) writes to folder/id/name. With umask 0 the copy must
// still be 0600, and the id folder, the opened folder and the root above them must each be 0700.
TEST_F(OpenedCopies, ArePrivateNotExecutableAndStayInsideTheirFolder) {
    ::umask(0);  // the modes below must not depend on the caller's umask
    // Both the name and the id try to climb out with ../. Only the last plain part of each is kept
    // and the PDF type adds .pdf, giving id-1/evil.pdf.
    StoredAttachment pdf{"../../../evil", "application/pdf", bytes("%PDF-1.4")};
    auto path = writeOpenedCopy(folder(), "../id-1", pdf);
    ASSERT_TRUE(path) << path.error();
    EXPECT_EQ(*path, folder() + "/id-1/evil.pdf");
    EXPECT_EQ(modeOf(*path), 0600u);
    EXPECT_EQ(modeOf(folder() + "/id-1"), 0700u);
    // Other users cannot list which attachments were opened, nor Fenrow's cache folder.
    EXPECT_EQ(modeOf(folder()), 0700u);
    EXPECT_EQ(modeOf(root.string()), 0700u);
    EXPECT_EQ(readFile(*path), "%PDF-1.4");

    // Opening again replaces the copy, and takes away bits an earlier copy had.
    ASSERT_EQ(::chmod(path->c_str(), 0755), 0);
    pdf.data = bytes("%PDF-1.5");
    ASSERT_TRUE(writeOpenedCopy(folder(), "../id-1", pdf));
    EXPECT_EQ(modeOf(*path), 0600u);
    EXPECT_EQ(readFile(*path), "%PDF-1.5");
    ::umask(022);
}

// A 304-character name is cut to 255 bytes by the file-name rule, so the write succeeds and the
// content reads back.
TEST_F(OpenedCopies, ANameTooLongForTheFileSystemStillOpens) {
    auto path = writeOpenedCopy(folder(), "id-3", {std::string(300, 'a') + ".pdf", "application/pdf", bytes("%PDF")});
    ASSERT_TRUE(path) << path.error();
    EXPECT_EQ(readFile(*path), "%PDF");
}

// A symbolic link already at folder/id-2/note.txt makes the write fail instead of being followed,
// and the link's target keeps its content.
TEST_F(OpenedCopies, ALinkPlantedWhereTheCopyGoesIsNotFollowed) {
    std::filesystem::create_directories(folder() + "/id-2");
    writeFile(root / "target", "untouched");
    std::filesystem::create_symlink(root / "target", folder() + "/id-2/note.txt");
    auto path = writeOpenedCopy(folder(), "id-2", {"note.txt", "text/plain", bytes("hi")});
    EXPECT_FALSE(path);
    EXPECT_EQ(readFile(root / "target"), "untouched");
}

// A link planted for the copy's folder, or for the opened folder itself, is
// refused: nothing is written through it and its target keeps its mode.
TEST_F(OpenedCopies, ALinkPlantedForAFolderIsRefusedAndItsTargetKeepsItsMode) {
    // elsewhere is set to 0755 so that a chmod through either link would show afterwards as a
    // changed mode.
    const auto elsewhere = root / "elsewhere";
    std::filesystem::create_directories(elsewhere);
    ASSERT_EQ(::chmod(elsewhere.c_str(), 0755), 0);
    const StoredAttachment note{"note.txt", "text/plain", bytes("hi")};

    std::filesystem::create_directories(folder());
    // First the id folder is the link; the error names folder/id-5 as not private.
    std::filesystem::create_symlink(elsewhere, folder() + "/id-5");
    auto refused = writeOpenedCopy(folder(), "id-5", note);
    EXPECT_EQ(refused.error(), "the opened attachment folder " + folder() + "/id-5 is not private");

    std::filesystem::remove_all(folder());
    // Then the opened folder itself is the link, and the error names that folder instead.
    std::filesystem::create_symlink(elsewhere, folder());
    refused = writeOpenedCopy(folder(), "id-5", note);
    EXPECT_EQ(refused.error(), "the opened attachments folder " + folder() + " is not private");

    // Neither refusal wrote into elsewhere or changed its mode.
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
    EXPECT_EQ(modeOf(elsewhere.string()), 0755u);
}

// Each attachment is something the desktop would run or show as a page. It is recognised by its
// name's extension regardless of case (run.SH, statement.HTML), by its content (an interpreter
// line, a desktop entry, an executable header, an HTML page) or by its type, parameters included.
// Every one gets the same sentence.
TEST_F(OpenedCopies, WhatTheDesktopWouldRunIsRefusedButCanStillBeSaved) {
    const struct {
        const char* what;
        StoredAttachment attachment;
    } cases[] = {
        {"desktop entry by name", {"invoice.desktop", "text/plain", bytes("x")}},
        {"desktop entry by content", {"invoice", "text/plain", bytes("# made by hand\n[Desktop Entry]\nExec=sh")}},
        {"shell script by name", {"run.SH", "text/plain", bytes("echo")}},
        {"shell script by interpreter line", {"notes.txt", "text/plain", bytes("#!/bin/sh\nrm -rf ~")}},
        {"executable by content", {"photo.jpg", "image/jpeg", bytes("\x7F" "ELF\x02\x01")}},
        {"Windows executable by content", {"scan.pdf", "application/pdf", bytes("MZ\x90\0")}},
        {"Java archive", {"tool.jar", "application/zip", bytes("PK\x03\x04")}},
        {"AppImage", {"App.AppImage", "application/octet-stream", bytes("x")}},
        {"shell type without a name", {"...", "application/x-sh", bytes("echo")}},
        {"executable type", {"thing", "application/x-executable; foo", bytes("x")}},
        {"KDE desktop entry", {"offer.kdelnk", "text/plain", bytes("x")}},
        {"web page", {"statement.HTML", "text/plain", bytes("x")}},
        {"web page by content", {"statement.txt", "text/plain", bytes("<!DOCTYPE html><script>x()</script>")}},
        {"web page by type", {"statement", "text/html", bytes("x")}},
        {"SVG image", {"chart.svg", "image/svg+xml", bytes("<svg/>")}},
        {"script", {"app.js", "", bytes("x()")}},
        {"windowed Python", {"tool.pyw", "text/plain", bytes("print(1)")}},
        {"internet shortcut", {"bank.url", "text/plain", bytes("[InternetShortcut]\nURL=file:///x")}},
        {"Linux executable by name", {"game.x86_64", "application/octet-stream", bytes("x")}},
        {"macro document", {"offer.docm", "application/zip", bytes("PK\x03\x04")}},
        {"script by the desktop's own type", {"tools.pm", "text/plain", bytes("package x;")}},
    };
    for (const auto& c : cases) {
        auto path = writeOpenedCopy(folder(), "id", c.attachment);
        ASSERT_FALSE(path) << c.what;
        EXPECT_EQ(path.error(), "this attachment could run as a program, so it can't be opened here; "
                                "save a copy instead")
            << c.what;
    }
    // The refusals come before any folder is made, so the opened folder does not exist yet.
    EXPECT_FALSE(std::filesystem::exists(folder()));
    // Ordinary documents still open. These include a .docx with no type whose content starts like
    // the .jar and .docm cases above, so name and type, not ZIP content alone, decide.
    for (const StoredAttachment& shown : {StoredAttachment{"letter.pdf", "application/pdf", bytes("%PDF-1.7\n")},
                                          StoredAttachment{"scan", "image/png", bytes("\x89PNG\r\n\x1A\n")},
                                          StoredAttachment{"notes.txt", "text/plain", bytes("Dear Sir,\n")},
                                          StoredAttachment{"offer.docx", "", bytes("PK\x03\x04")}}) {
        EXPECT_TRUE(writeOpenedCopy(folder(), "id", shown)) << shown.name;
    }

    // writeSavedCopy writes to a path the user chose, and the refusals above do not apply to it. A
    // shell script is saved as given with mode 0644 even under umask 0, so it is not executable. A
    // missing folder gives an error that carries the system's reason.
    const std::string saved = (root / "chosen" / "run.sh").string();
    std::filesystem::create_directories(root / "chosen");
    ::umask(0);
    ASSERT_TRUE(writeSavedCopy(saved, bytes("#!/bin/sh\n")));
    ::umask(022);
    EXPECT_EQ(readFile(saved), "#!/bin/sh\n");
    EXPECT_EQ(modeOf(saved), 0644u);
    auto unwritable = writeSavedCopy((root / "missing" / "x").string(), bytes("x"));
    ASSERT_FALSE(unwritable);
    EXPECT_NE(unwritable.error().find("No such file or directory"), std::string::npos) << unwritable.error();
}

}  // namespace
}  // namespace fenrow
