/*
 * Sends real key and mouse events to small dialogs derived from CDialogEx and checks what closes
 * them, which keys reach the focused control and which ones an accelerator takes first. The
 * derived dialogs count their hook calls or record the accelerators that fired in public members,
 * and the tests read these after each event. Tests that send input call ShowActive first, because
 * focus and shortcuts need an active window.
 */
#include "common/widgets/DialogEx.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A dialog as derived dialogs build theirs: a line edit, a default OK button of its own and a
// standard button box.
class CTestDialog : public CDialogEx
{
public:
    explicit CTestDialog(bool withAccelerators = false) : m_withAccelerators(withAccelerators)
    {
        auto* layout = new QVBoxLayout(this);
        m_edit = new QLineEdit(this);
        m_ok = new QPushButton(QStringLiteral("OK"), this);
        // In a plain QDialog, Enter clicks the default button. Setting one here gives the dialog
        // something to undo: the first test expects isDefault() to be false once the dialog is
        // shown.
        m_ok->setDefault(true);
        m_box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        layout->addWidget(m_edit);
        layout->addWidget(m_ok);
        layout->addWidget(m_box);
        connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
        connect(m_box, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(m_box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    }

    QLineEdit* m_edit;
    QPushButton* m_ok;
    QDialogButtonBox* m_box;
    int m_inits = 0;
    int m_builds = 0;
    // Keys in the order in which their accelerators fired.
    QList<int> m_accelerated;

protected:
    bool OnInitDialog() override
    {
        CDialogEx::OnInitDialog();
        ++m_inits;
        return true;
    }
    void CreateAccelerators() override
    {
        CDialogEx::CreateAccelerators();
        // Counted before the early return, so a dialog without accelerators still shows how often
        // the hook ran.
        ++m_builds;
        if (!m_withAccelerators) return;
        // Return is a key the dialog also has a rule of its own for, while F5 is an ordinary key.
        // Registering both shows that the accelerator wins in either case.
        AddAccelerator(QKeySequence(Qt::Key_Return), [this] { m_accelerated.append(Qt::Key_Return); });
        AddAccelerator(QKeySequence(Qt::Key_F5), [this] { m_accelerated.append(Qt::Key_F5); });
    }

private:
    bool m_withAccelerators;
};

// A dialog with text fields and accelerators on keys that the fields use themselves.
class CFieldDialog : public CDialogEx
{
public:
    CFieldDialog()
    {
        auto* layout = new QVBoxLayout(this);
        m_line = new QLineEdit(QStringLiteral("hello world"), this);
        m_text = new QPlainTextEdit(QStringLiteral("hello\nworld"), this);
        m_spin = new QSpinBox(this);
        m_spin->setRange(0, 99999);
        m_spin->setValue(12345);
        layout->addWidget(m_line);
        layout->addWidget(m_text);
        layout->addWidget(m_spin);
    }

    // Shared by CreateAccelerators, which registers one accelerator per entry, and by the test,
    // which sends each entry to each field. An entry added here is therefore covered on both
    // sides.
    static inline const QKeyCombination kKeys[] = {
        Qt::CTRL | Qt::Key_A, QKeyCombination(Qt::Key_Home), QKeyCombination(Qt::Key_Delete),
        Qt::CTRL | Qt::Key_Z, QKeyCombination(Qt::Key_Left),  Qt::CTRL | Qt::Key_V,
    };

    QLineEdit* m_line;
    QPlainTextEdit* m_text;
    QSpinBox* m_spin;
    QList<QKeyCombination> m_fired;

protected:
    void CreateAccelerators() override
    {
        CDialogEx::CreateAccelerators();
        // The callback runs long after the loop has ended, so it holds its own copy of the key.
        for (const QKeyCombination key : kKeys)
            AddAccelerator(QKeySequence(key), [this, key] { m_fired.append(key); });
    }
};

// A failed ASSERT returns from this helper, not from the calling test, which runs on with an
// inactive window. Check the first reported failure before the ones after it.
void ShowActive(QDialog& dialog)
{
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // An exposed window is not yet the active one, so activation is requested and waited for
    // separately.
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
}

} // namespace

TEST(DialogEx, EnterAndEscapeNeverCloseIt)
{
    enum class Focus { Dialog, Edit, OwnOk, BoxOk, BoxCancel };
    const Focus focuses[] = {Focus::Dialog, Focus::Edit, Focus::OwnOk, Focus::BoxOk, Focus::BoxCancel};
    const Qt::Key keys[] = {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape};
    for (const Focus focus : focuses) {
        for (const Qt::Key key : keys) {
            // A new dialog for each of the 15 pairs of focus and key, so that neither a closed
            // dialog nor a moved focus carries over into the next pair.
            CTestDialog dialog;
            QSignalSpy returns(dialog.m_edit, &QLineEdit::returnPressed);
            // Both accept() and reject() emit finished, so one spy covers either way of closing.
            QSignalSpy finished(&dialog, &QDialog::finished);
            ShowActive(dialog);
            QWidget* target = &dialog;
            switch (focus) {
            case Focus::Dialog: break;
            case Focus::Edit: target = dialog.m_edit; break;
            case Focus::OwnOk: target = dialog.m_ok; break;
            case Focus::BoxOk: target = dialog.m_box->button(QDialogButtonBox::Ok); break;
            case Focus::BoxCancel: target = dialog.m_box->button(QDialogButtonBox::Cancel); break;
            }
            target->setFocus();
            QTest::keyClick(target, key);
            // Names the failing pair by the enum's number: "focus 1" is Focus::Edit.
            const auto where = ::testing::Message() << "focus " << static_cast<int>(focus) << " key " << key;
            EXPECT_TRUE(dialog.isVisible()) << where;
            EXPECT_EQ(finished.count(), 0) << where;
            // The focused control still gets the key.
            EXPECT_EQ(returns.count(), focus == Focus::Edit && key != Qt::Key_Escape ? 1 : 0) << where;
            EXPECT_FALSE(dialog.m_ok->isDefault()) << where;
        }
    }
}

TEST(DialogEx, ButtonsAndTheCloseBoxStillClose)
{
    {
        CTestDialog dialog;
        ShowActive(dialog);
        QTest::mouseClick(dialog.m_ok, Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    {
        CTestDialog dialog;
        ShowActive(dialog);
        QTest::mouseClick(dialog.m_box->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        // A QDialog's result is Rejected from the start, so this line alone would pass even if the
        // click did nothing. The visibility check shows that the dialog closed.
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_FALSE(dialog.isVisible());
    }
    {
        CTestDialog dialog;
        ShowActive(dialog);
        // QDialog answers a close request with reject(), hence the Rejected result below.
        dialog.close();
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
}

TEST(DialogEx, ModalRunEndsOnlyByAButton)
{
    CTestDialog dialog;
    bool stillOpen = false;
    // exec() blocks until the dialog ends, so the keys must come from inside its event loop. The
    // timer is set beforehand and fires once that loop runs. Capturing by reference works because
    // exec() returns before the locals go.
    QTimer::singleShot(0, &dialog, [&] {
        QTest::keyClick(dialog.m_edit, Qt::Key_Escape);
        QTest::keyClick(dialog.m_edit, Qt::Key_Return);
        // Read before the click. Had Return already accepted the dialog, exec() would return
        // Accepted just the same, and only this flag would tell the two apart.
        stillOpen = dialog.isVisible();
        dialog.m_ok->click();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_TRUE(stillOpen);
}

TEST(DialogEx, AcceleratorsComeBeforeTheKeyboardRule)
{
    CTestDialog dialog(true);
    QSignalSpy returns(dialog.m_edit, &QLineEdit::returnPressed);
    ShowActive(dialog);
    EXPECT_TRUE(dialog.HasAccelerators());
    dialog.m_edit->setFocus();
    QTest::keyClick(dialog.m_edit, Qt::Key_Return);
    QTest::keyClick(dialog.m_edit, Qt::Key_F5);
    EXPECT_EQ(dialog.m_accelerated, (QList<int>{Qt::Key_Return, Qt::Key_F5}));
    EXPECT_EQ(returns.count(), 0); // consumed by the accelerator
    EXPECT_TRUE(dialog.isVisible());
}

TEST(DialogEx, AcceleratorsComeBeforeAFocusedTextField)
{
    CFieldDialog dialog;
    ShowActive(dialog);
    // What each field looks like; a key that reached it would change it.
    const auto state = [&dialog] {
        // Caret positions and selections are included because Home, Left and Ctrl+A leave the text
        // itself unchanged.
        return QStringList{dialog.m_line->text(), QString::number(dialog.m_line->cursorPosition()),
                           dialog.m_line->selectedText(), dialog.m_text->toPlainText(),
                           QString::number(dialog.m_text->textCursor().position()),
                           dialog.m_text->textCursor().selectedText(), dialog.m_spin->text(),
                           QString::number(dialog.m_spin->value())};
    };
    QWidget* fields[] = {dialog.m_line, dialog.m_text, dialog.m_spin};
    // Position 3 has text on both sides, so any key that got through would show: Home or Left
    // would move the caret, and Delete would turn "hello world" into "helo world".
    dialog.m_line->setCursorPosition(3);
    QTextCursor cursor = dialog.m_text->textCursor();
    cursor.setPosition(3);
    // textCursor() returns a copy, so the moved cursor has to be set back to take effect.
    dialog.m_text->setTextCursor(cursor);
    for (QWidget* field : fields) {
        for (const QKeyCombination key : CFieldDialog::kKeys) {
            field->setFocus();
            ASSERT_TRUE(field->hasFocus());
            dialog.m_fired.clear();
            // Taken after the focus change, so that whatever focusing does to the field is not
            // blamed on the key.
            const QStringList before = state();
            QTest::keyClick(field, key.key(), key.keyboardModifiers());
            const auto where = ::testing::Message() << field->metaObject()->className() << " "
                                                    << QKeySequence(key).toString().toStdString();
            // Exactly one entry: the accelerator fired, and it fired once.
            EXPECT_EQ(dialog.m_fired, QList<QKeyCombination>{key}) << where;
            EXPECT_EQ(state(), before) << where;
        }
    }

    // Other keys, and the keys of a disabled accelerator, still reach the field.
    dialog.m_line->setFocus();
    // The loop leaves its last key in the list, which would spoil the isEmpty() check at the end.
    dialog.m_fired.clear();
    // End has no accelerator, so the caret goes from 3 to 11, the length of "hello world".
    QTest::keyClick(dialog.m_line, Qt::Key_End);
    EXPECT_EQ(dialog.m_line->cursorPosition(), dialog.m_line->text().size());
    // Each accelerator is a QShortcut below the dialog, so it can be found and disabled without a
    // handle from AddAccelerator.
    for (QShortcut* shortcut : dialog.findChildren<QShortcut*>()) {
        if (shortcut->key() == QKeySequence(Qt::CTRL | Qt::Key_A))
            shortcut->setEnabled(false);
    }
    QTest::keyClick(dialog.m_line, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(dialog.m_line->selectedText(), QStringLiteral("hello world"));
    // Covers both keys sent since the list was cleared, End and the disabled Ctrl+A.
    EXPECT_TRUE(dialog.m_fired.isEmpty());
}

TEST(DialogEx, InitialisesOnceOnFirstShow)
{
    CTestDialog dialog;
    EXPECT_EQ(dialog.m_inits, 0);
    dialog.show();
    // Hiding and showing again sends a second show event, which must not run the hooks again.
    dialog.hide();
    dialog.show();
    EXPECT_EQ(dialog.m_inits, 1);
    EXPECT_EQ(dialog.m_builds, 1);
    // The hook ran but added nothing, so having run is not the same as having accelerators.
    EXPECT_FALSE(dialog.HasAccelerators());
}
