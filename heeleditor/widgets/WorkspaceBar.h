// The heel editor's settings pane: a docked bar with one tab holding the heel settings form. The
// form shows and edits the heel settings, enables the shaping controls with its check box, and its
// apply button reads the edits and asks for the heel shaping.
#pragma once

#include "heeleditor/HeelExpansion.h"

#include <QDockWidget>
#include <QHash>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace kelvary {

class CKelvaryDoc;

// The heel settings form.
class CDlgActions : public QWidget
{
    Q_OBJECT
public:
    // Shows the settings it edits (the application's, which outlive the form). originalShown is
    // the application's flag that the preview check boxes show.
    explicit CDlgActions(HeelSettings& settings, bool originalShown = true, QWidget* parent = nullptr);

    // Binds the form to the document and the view (the view's initial update); canvasWidth bounds
    // the gap and step edits.
    void Bind(CKelvaryDoc* doc, QWidget* view, int canvasWidth);
    bool IsBound() const { return m_pDoc != nullptr; }

    // A control of the form by its id; null for an unknown id.
    QWidget* Control(int id) const { return m_controls.value(id); }
    bool ShapingControlsEnabled() const { return m_bShapingControls; }

signals:
    // "Apply" was pressed on a bound form: the settings are read, the picture is to be reshaped.
    void shapingRequested();
    // A preview check box was checked: true the expanded picture, false the original.
    void previewChosen(bool expand);

private:
    void InitForm(bool originalShown);
    QLineEdit* AddEdit(int id);
    QComboBox* AddCombo(int id);
    void OnEditTyped(int id, const QString& text);
    void OnComboChanged(int id, int index);
    void OnShapingToggled(bool checked);
    void OnApply();
    void OnPreviewClicked(int id, bool checked);
    void EnableShapingControls(bool enable);
    void UpdateValidators();

    HeelSettings& m_settings;
    CKelvaryDoc* m_pDoc = nullptr;
    QPointer<QWidget> m_pView;
    int m_nCanvasWidth = 0;
    bool m_bShapingControls = false;
    QHash<int, QWidget*> m_controls;
};

// The docked pane holding the form in its one tab.
class CWorkspaceBar : public QDockWidget
{
    Q_OBJECT
public:
    CWorkspaceBar(const QString& caption, HeelSettings& settings, bool originalShown = true, QWidget* parent = nullptr);

    CDlgActions* Form() const { return m_pForm; }
    QTabWidget* Tabs() const { return m_pTabs; }
    // Binds the form (the view's initial update).
    void Bind(CKelvaryDoc* doc, QWidget* view, int canvasWidth) { m_pForm->Bind(doc, view, canvasWidth); }

private:
    QTabWidget* m_pTabs = nullptr;
    CDlgActions* m_pForm = nullptr;
};

} // namespace kelvary
