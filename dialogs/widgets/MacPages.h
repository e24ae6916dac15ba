// The machine, rubber and valve pages of the machine parameter file editor. Each page shows the
// section of the editor's session it edits, reloads it on Refresh and hands its controls back
// on Commit; what a field takes and how it is stored is the session's.
#pragma once

#include "common/widgets/GridCtrlExt.h"

#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>
#include <map>

class CMacEditSession;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

class CMacTypeDlg : public QWidget
{
    Q_OBJECT
public:
    CMacTypeDlg(CMacEditSession& session, int machineType, QWidget* parent = nullptr);

    void Refresh();
    // Runs the total-needle check, then stores every field and both grids; false (the reason
    // shown, the control focused) when a field holds what it does not take.
    bool Commit();
    // The total-needle check of edit 2 (Enter and focus-out): asks before a new count is taken;
    // false when the count was refused or could not be taken (the old count is shown again).
    bool OnNeedlesChanged();
    // Runs after a confirmed needle count change was stored.
    void SetNeedlesChangedHandler(std::function<void()> handler) { m_needlesChanged = std::move(handler); }

    QLineEdit* Edit(int word) const;
    QComboBox* Combo(int word) const;
    QLabel* Label(int word) const;
    CTipGridCtrl* ActuatorGrid() const { return m_gridActuators; }
    CTipGridCtrl* PlatingGrid() const { return m_gridPlating; }

private:
    void ShowNeedles();

    CMacEditSession& m_session;
    std::map<int, QLineEdit*> m_edits;
    std::map<int, QComboBox*> m_combos;
    std::map<int, QLabel*> m_labels;
    CTipGridCtrl* m_gridActuators;
    CTipGridCtrl* m_gridPlating;
    std::function<void()> m_needlesChanged;
    bool m_bInNeedleCheck = false;
};

class CMacRubberDlg : public QWidget
{
    Q_OBJECT
public:
    explicit CMacRubberDlg(CMacEditSession& session, QWidget* parent = nullptr);

    void Refresh();
    bool Commit(); // always true: any value is taken, one above 719 stops a save
    CTipGridCtrl* Grid(int feeder) const { return m_grids[std::size_t(feeder)]; }

private:
    CMacEditSession& m_session;
    std::array<CTipGridCtrl*, 2> m_grids{};
};

class CMacValveDlg : public QWidget
{
    Q_OBJECT
public:
    // valveNames: numbered ("n" or "n:name"); slotNames: the colour slots naming the plating rows.
    CMacValveDlg(CMacEditSession& session, QStringList valveNames, QStringList slotNames, QWidget* parent = nullptr);

    void Refresh();
    bool Commit(); // always true
    // 0 plating, 1 terry knives, 2 pick-up, 3 reset.
    CTipGridCtrl* Grid(int grid) const { return m_grids[std::size_t(grid)]; }

private:
    CMacEditSession& m_session;
    QStringList m_lstValves;
    std::array<CTipGridCtrl*, 4> m_grids{};
};
