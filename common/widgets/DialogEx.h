// The program's own base of modal dialogs. Enter and Escape never close it: they reach the
// control that has the focus (a grid ends or cancels its edit, a line edit finishes) and go no
// further, so Enter presses no default button and Escape does not cancel. The dialog closes only
// by its buttons or by its window's close box. A derived dialog may build keyboard shortcuts of
// its own (its accelerators); they are tried before any key reaches a control, even a line edit
// or another text field that would take the key for itself (Ctrl+A, Home, ...).
#pragma once

#include <QDialog>
#include <QKeySequence>
#include <QList>
#include <functional>

class QShortcut;

class CDialogEx : public QDialog
{
    Q_OBJECT
public:
    explicit CDialogEx(QWidget* parent = nullptr);
    ~CDialogEx() override;

    // True when the dialog has built accelerators.
    bool HasAccelerators() const { return !m_hAccel.isEmpty(); }

protected:
    // Runs once, when the dialog is first shown: builds the accelerators. Derived dialogs that do
    // their own set-up here call this first.
    virtual bool OnInitDialog();
    // Builds the dialog's accelerators (AddAccelerator); the base dialog has none.
    virtual void CreateAccelerators();
    // Adds a shortcut of the dialog window that runs handler.
    QShortcut* AddAccelerator(const QKeySequence& keys, const std::function<void()>& handler);

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ClearDefaultButtons();
    // True when the key is one of the dialog's enabled accelerators.
    bool IsAcceleratorKey(const QKeyEvent& key) const;

    QList<QShortcut*> m_hAccel; // the dialog's accelerators; empty when it has none
    bool m_initialised = false;
};
