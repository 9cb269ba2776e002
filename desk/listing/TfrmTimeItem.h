#pragma once

#include "preparation/ItemSchedules.h"

#include <QDialog>
#include <QList>

class AppContext;
class Prompter;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTimeEdit;

// "定时刊登时间设置": when items are to be listed. Single mode edits one item's schedule, once or
// weekly; batch mode schedules the checked items once, from one time, optionally spaced apart. A
// save changes only schedules that still hold what the window loaded (see ItemSchedules).
class TfrmTimeItem : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Single, Batch };

    TfrmTimeItem(AppContext &ctx, Prompter &prompter, Mode mode, QList<qint64> records, QWidget *parent = nullptr);

    // False when the items could not be read (the reason was shown): the window is not opened.
    bool loaded() const { return m_loadedOk; }

signals:
    void saved();

private:
    void loadSchedule();
    void showSchedule(const ScheduleTime &schedule);
    ScheduleTime chosenSchedule() const;
    void updateNextRun();
    void RzBitBtn1Click();
    void saveBatch();
    void startService();

    AppContext &m_ctx;
    Prompter &m_prompter;
    Mode m_mode;
    QList<qint64> m_records;
    QList<ItemSchedules::Loaded> m_items;
    QDate m_keptLastRun;
    bool m_loadedOk = false;

    QLabel *m_title;
    QCheckBox *m_scheduled;
    QGroupBox *m_group;
    QRadioButton *m_once;
    QRadioButton *m_weekly;
    QDateEdit *m_date;
    QTimeEdit *m_time;
    QList<QCheckBox *> m_days;
    QTimeEdit *m_weeklyTime;
    QDateEdit *m_endDate;
    QCheckBox *m_spaced;
    QLineEdit *m_spacing;
    QComboBox *m_unit;
    QLabel *m_nextRun;
};
