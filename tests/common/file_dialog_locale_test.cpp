// The stock file dialogs as every dialog of the program shows them: opened in Chinese and in
// English, the list's name, size, kind and date and the side bar's entries read whole at the size
// the dialog opens with, and the kinds of the program's own types are its own names.
#include "common/QtTranslations.h"
#include "common/StringTable.h"
#include "common/widgets/FileDialogLocale.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QImage>
#include <QListView>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

// The program's name for a .PAT file, as the pattern dialogs give it.
QString OwnKind(const QString& path)
{
    return QFileInfo(path).suffix().compare(QStringLiteral("pat"), Qt::CaseInsensitive) == 0
        ? LoadResString(574).replace(QStringLiteral("%s"), QStringLiteral("PAT"))
        : QString();
}

class FileDialogLocale : public ::testing::Test
{
protected:
    FileDialogLocale() : m_savedStrings(CurrentStringTable()), m_savedLocale(QLocale())
    {
        FollowInterfaceLocaleInFileDialogs();
        CInterfaceLocaleFileModel::SetOwnKinds({&OwnKind});
    }
    ~FileDialogLocale() override
    {
        CInterfaceLocaleFileModel::SetOwnKinds({});
        CurrentStringTable() = m_savedStrings;
        InstallQtTranslations(m_savedLocale);
    }

    void UseLanguage(const char* abbrev, const QLocale& locale)
    {
        const QString table = CStringTable::TablePath(QDir(testsupport::BuildBinDir()).filePath(QStringLiteral("Language")),
                                                      QStringLiteral("Hosmera"), QString::fromLatin1(abbrev));
        ASSERT_TRUE(CurrentStringTable().LoadFile(table)) << abbrev;
        InstallQtTranslations(locale);
    }

    QTemporaryDir m_dir;

private:
    CStringTable m_savedStrings;
    QLocale m_savedLocale;
};

// Whether the text reads whole in the view's cell of the width: the style's margins either side.
bool Fits(const QAbstractItemView& view, const QString& text, int cellWidth, int iconWidth = 0)
{
    const int margin = view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
    return view.fontMetrics().horizontalAdvance(text) + 2 * margin + iconWidth <= cellWidth;
}

TEST_F(FileDialogLocale, EveryColumnAndTheSideBarReadWholeAtTheOpeningSize)
{
    // A pattern of 129.78 KiB written at 23:58 on the 17th of December (the longest date of the
    // language's short form but for the year), a picture and a folder.
    const QString pattern = m_dir.filePath(QStringLiteral("SAMPLE.PAT"));
    ASSERT_TRUE(testsupport::WriteAll(pattern, QByteArray(132895, 'x')));
    {
        QFile file(pattern);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2026, 12, 17), QTime(23, 58)), QFileDevice::FileModificationTime));
    }
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(m_dir.filePath(QStringLiteral("motif.png"))));
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("program")));

    const struct
    {
        const char* abbrev;
        QLocale locale;
        const char* folderKind;
        const char* patternKind;
    } cases[] = {
        {"CHS", QLocale(QLocale::Chinese, QLocale::China), "文件夹", "PAT文件"},
        {"ENU", QLocale(QLocale::English, QLocale::UnitedStates), "Folder", "PAT file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.abbrev);
        UseLanguage(c.abbrev, c.locale);
        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setViewMode(QFileDialog::Detail);
        dialog.setNameFilters({QStringLiteral("Patterns (*.PAT *.png)")});
        dialog.setDirectory(m_dir.path());
        dialog.show();
        const QSize opened = dialog.size();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
        auto* sidebar = dialog.findChild<QListView*>(QStringLiteral("sidebar"));
        ASSERT_TRUE(view && sidebar);
        const QAbstractItemModel* model = view->model();
        QModelIndex file, folder, png;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            for (int r = 0; r < model->rowCount(view->rootIndex()); ++r) {
                const QModelIndex entry = model->index(r, 0, view->rootIndex());
                const QString name = entry.data().toString();
                if (name == QStringLiteral("SAMPLE.PAT")) file = entry;
                if (name == QStringLiteral("program")) folder = entry;
                if (name == QStringLiteral("motif.png")) png = entry;
            }
            return file.isValid() && folder.isValid() && png.isValid();
        }));
        QApplication::processEvents();

        // The kinds: the program's own for its type, the string table's for a folder, the
        // system's for the rest.
        EXPECT_EQ(file.siblingAtColumn(2).data().toString(), QString::fromUtf8(c.patternKind));
        EXPECT_EQ(folder.siblingAtColumn(2).data().toString(), QString::fromUtf8(c.folderKind));
        const QString pngKind = png.siblingAtColumn(2).data().toString();
        EXPECT_FALSE(pngKind.isEmpty());
        EXPECT_NE(pngKind, QString::fromUtf8(c.patternKind));

        // Every column reads whole, its title too, and every column lies in the list's width:
        // nothing to scroll to sideways.
        QHeaderView* header = view->header();
        for (const QModelIndex& row : {file, folder, png}) {
            EXPECT_TRUE(Fits(*view, row.data().toString(), header->sectionSize(0), view->iconSize().width() + 4))
                << qPrintable(row.data().toString());
            for (int column = 1; column < 4; ++column) {
                const QString text = row.siblingAtColumn(column).data().toString();
                EXPECT_TRUE(Fits(*view, text, header->sectionSize(column))) << column << " " << qPrintable(text);
            }
        }
        for (int column = 0; column < 4; ++column) {
            EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column)) << "title of " << column;
            EXPECT_LE(header->sectionViewportPosition(column) + header->sectionSize(column), view->viewport()->width())
                << "column " << column << " lies beyond the list";
        }
        EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);
        // The side bar's entries ("Computer") read whole.
        for (int r = 0; r < sidebar->model()->rowCount(); ++r) {
            const QModelIndex entry = sidebar->model()->index(r, 0);
            EXPECT_LE(sidebar->visualRect(entry).left() + sidebar->sizeHintForIndex(entry).width(), sidebar->viewport()->width())
                << qPrintable(entry.data().toString());
        }
        // The dialog opened at that size: nothing grew after it appeared.
        EXPECT_EQ(dialog.size(), opened);
    }
}

} // namespace
