#include "core/lang/language_choice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/lang/load_text.h"
#include "support/test_support.h"

namespace kestrova {
namespace {

// A language file with the given identifier whose text 11001 names the file, so that the
// loaded object tells which file it came from.
std::string LanguageContent(const std::string& name, std::uint16_t id) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%04x", id);
    return "language=" + name + "\nlanguagelocal=" + name + "\nlanguageid=" + hex +
           "\n\n; 5\n; 6\n; 7\n; 8\n" + "[kestrova::general]\n[kestrova::scheduler]\n" +
           "[kestrova::design]\n[kestrova::feedtree]\n[kestrova::settingslist]\n" +
           "[kestrova::feeddialog]\n[kestrova::groupdialog]\n[kestrova::reserved7]\n" +
           "[kestrova::reserved8]\n[kestrova::reserved9]\n[kestrova::texts]\n11001=" + name + "\n";
}

std::optional<std::string> LoadedName(const std::shared_ptr<const LanguageFile>& language) {
    if (!language) {
        return std::nullopt;
    }
    return language->Lookup(LanguageFile::kTextSection, 11001);
}

class LanguageChoiceTest : public testing::Test {
  protected:
    void Write(const std::string& fileName, std::uint16_t id) {
        test::WriteTextFile(folder_.File(fileName), LanguageContent(fileName, id));
    }
    void TearDown() override { SetCurrentLanguage(nullptr); }

    test::TempDir folder_;
};

TEST_F(LanguageChoiceTest, ASavedFileThatExistsWins) {
    Write("de-de.lng", 0x0407);
    Write("en-en.lng", 0x0409);
    test::TempDir elsewhere;
    const std::string saved = elsewhere.File("mine.lng");
    test::WriteTextFile(saved, LanguageContent("mine.lng", 0x040C));

    const LanguageChoice choice = ChooseStartupLanguage(saved, folder_.Path(), 0x0407);
    EXPECT_EQ(choice.Path, saved);
    EXPECT_EQ(LoadedName(choice.Language), "mine.lng");
    ASSERT_NE(choice.Language, nullptr);
    EXPECT_EQ(choice.Language->Info().FileName, "mine.lng");
}

TEST_F(LanguageChoiceTest, AMissingSavedFileFallsBackToTheUserLanguage) {
    Write("de-de.lng", 0x0407);
    Write("en-en.lng", 0x0409);
    for (const std::string& saved : {folder_.File("removed.lng"), std::string()}) {
        SCOPED_TRACE(saved);
        const LanguageChoice choice = ChooseStartupLanguage(saved, folder_.Path(), 0x0407);
        EXPECT_EQ(choice.Path, folder_.File("de-de.lng"));
        EXPECT_EQ(LoadedName(choice.Language), "de-de.lng");
    }
}

// The saved value must name a file; a folder at that path is no language file.
TEST_F(LanguageChoiceTest, ASavedPathNamingAFolderFallsBackToTheUserLanguage) {
    Write("de-de.lng", 0x0407);
    Write("en-en.lng", 0x0409);
    test::TempDir saved;
    LanguageChoice choice;
    ASSERT_NO_THROW(choice = ChooseStartupLanguage(saved.Path(), folder_.Path(), 0x0407));
    EXPECT_EQ(choice.Path, folder_.File("de-de.lng"));
    EXPECT_EQ(LoadedName(choice.Language), "de-de.lng");
}

TEST_F(LanguageChoiceTest, WithoutAMatchTheEnglishFileIsLoaded) {
    Write("de-de.lng", 0x0407);
    Write("en-en.lng", 0x0409);
    Write("fr-fr.lng", 0x040C);
    const LanguageChoice choice =
        ChooseStartupLanguage(folder_.File("removed.lng"), folder_.Path(), 0x0411);
    EXPECT_EQ(choice.Path, folder_.File("en-en.lng"));
    EXPECT_EQ(LoadedName(choice.Language), "en-en.lng");
}

TEST_F(LanguageChoiceTest, TheEnglishFileIsLoadedByNameWhateverItsIdentifier) {
    Write("de-de.lng", 0x0407);
    Write("en-en.lng", 0x0000);
    const LanguageChoice choice = ChooseStartupLanguage("", folder_.Path(), 0x0419);
    EXPECT_EQ(choice.Path, folder_.File("en-en.lng"));
    EXPECT_EQ(LoadedName(choice.Language), "en-en.lng");
}

TEST_F(LanguageChoiceTest, WithoutTheEnglishFileTheBuiltInGermanTextsRemain) {
    Write("fr-fr.lng", 0x040C);
    test::TempDir empty;
    const std::string missingFolder = folder_.File("no-such-folder/");
    for (const std::string& folder : {folder_.Path(), empty.Path(), missingFolder}) {
        SCOPED_TRACE(folder);
        const LanguageChoice choice = ChooseStartupLanguage("", folder, 0x0407);
        EXPECT_EQ(choice.Path, "");
        EXPECT_EQ(LoadedName(choice.Language), std::nullopt);
        SetCurrentLanguage(choice.Language);
        EXPECT_EQ(LoadText(32778, "default"), "Fügt einen neuen RSS Feed hinzu.");
        EXPECT_EQ(LoadText(11007, "Meine Feeds"), "Meine Feeds");
    }
}

// 0 stands for a locale the program does not know (LANG=C, for instance); it must not pick a
// file that merely lacks a readable identifier, the English file is the fallback for that.
TEST_F(LanguageChoiceTest, AnUnknownUserLanguageDoesNotMatchAFileWithoutIdentifier) {
    test::WriteTextFile(folder_.File("a-draft.lng"),
                        "language=Draft\n\n; 3\n; 4\n; 5\n; 6\n; 7\n; 8\n"
                        "[kestrova::general]\n");
    Write("en-en.lng", 0x0409);
    const LanguageChoice choice = ChooseStartupLanguage("", folder_.Path(), 0);
    EXPECT_EQ(choice.Path, folder_.File("en-en.lng"));
    EXPECT_EQ(LoadedName(choice.Language), "en-en.lng");
}

TEST_F(LanguageChoiceTest, FindLanguageFileLoadsTheFirstMatchingFileByName) {
    // Written in an order different from the name order.
    Write("z-last.lng", 0x0407);
    Write("b-second.lng", 0x0407);
    Write("a-other.lng", 0x0409);
    Write("c-third.lng", 0x0407);
    std::string chosen;
    const auto language = FindLanguageFile(folder_.Path(), "*.lng", 0x0407, &chosen);
    EXPECT_EQ(chosen, folder_.File("b-second.lng"));
    EXPECT_EQ(LoadedName(language), "b-second.lng");
    EXPECT_EQ(LoadedName(FindLanguageFile(folder_.Path(), "*.lng", 0x0409)), "a-other.lng");
}

TEST_F(LanguageChoiceTest, FindLanguageFileOnlyConsidersFilesMatchingThePattern) {
    Write("de-de.txt", 0x0407);
    Write("de-de.lng.bak", 0x0407);
    std::filesystem::create_directory(folder_.File("dir.lng"));
    std::string chosen = "untouched";
    EXPECT_EQ(FindLanguageFile(folder_.Path(), "*.lng", 0x0407, &chosen), nullptr);
    EXPECT_EQ(chosen, "untouched");

    Write("de-de.lng", 0x0407);
    EXPECT_EQ(LoadedName(FindLanguageFile(folder_.Path(), "*.lng", 0x0407, &chosen)), "de-de.lng");
    EXPECT_EQ(LoadedName(FindLanguageFile(folder_.Path(), "*.txt", 0x0407)), "de-de.txt");
}

TEST_F(LanguageChoiceTest, FindLanguageFileReturnsNullWithoutAMatch) {
    Write("de-de.lng", 0x0407);
    EXPECT_EQ(FindLanguageFile(folder_.Path(), "*.lng", 0x0409), nullptr);
    EXPECT_EQ(FindLanguageFile(folder_.File("missing/"), "*.lng", 0x0407), nullptr);
}

TEST_F(LanguageChoiceTest, ListLanguageFilesGivesTheHeadersSortedByName) {
    Write("ru-ru.lng", 0x0419);
    Write("de-de.lng", 0x0407);
    Write("en-en.lng", 0x0409);
    Write("readme.txt", 0x0409);
    const std::vector<LanguageFileEntry> files = ListLanguageFiles(folder_.Path());
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0].Path, folder_.File("de-de.lng"));
    EXPECT_EQ(files[1].Path, folder_.File("en-en.lng"));
    EXPECT_EQ(files[2].Path, folder_.File("ru-ru.lng"));
    EXPECT_EQ(files[0].Info.FileName, "de-de.lng");
    EXPECT_EQ(files[0].Info.LanguageLocal, "de-de.lng");
    EXPECT_EQ(files[0].Info.LanguageId, 0x0407);
    EXPECT_EQ(files[2].Info.LanguageId, 0x0419);
}

}  // namespace
}  // namespace kestrova
