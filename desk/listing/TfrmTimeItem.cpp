/*
 * Sets the listing schedule of either one item or a batch of items. The constructor loads the
 * items through ItemSchedules. In single mode the item's stored value is parsed and shown; in
 * batch mode only a one-off time is allowed. chosenSchedule turns the widgets back into a
 * ScheduleTime, and that result drives both the next-run label and the text that is saved. Saving
 * passes the loaded value along with the new text. An outcome of Changed means the item was
 * altered after the window opened, so the window reloads it and asks the seller to check and save
 * again.
 */
#include "TfrmTimeItem.h"

#include "aftersale/LinkLabel.h"
#include "app/AppContext.h"
#include "app/Prompter.h"
#include "main/ProgramLauncher.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

// Shared by single and batch saves, each of which adds its own ending.
const QString Changed = QStringLiteral("定时在你打开这个窗口以后已经被改变（自动服务可能已刊登或复制了商品），"
                                       "这次没有保存。");

// Joins the ids with commas, so {12, 40} becomes "12,40".
QString recordList(const QList<qint64> &records) {
    QStringList texts;
    for (qint64 r : records) {
        texts << QString::number(r);
    }
    return texts.join(u',');
}

} // namespace

TfrmTimeItem::TfrmTimeItem(AppContext &ctx, Prompter &prompter, Mode mode, QList<qint64> records, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_prompter(prompter), m_mode(mode), m_records(std::move(records)) {
    setObjectName(QStringLiteral("TfrmTimeItem"));
    setWindowTitle(QStringLiteral("定时刊登时间设置"));

    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("Label1"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    m_scheduled = new QCheckBox(QStringLiteral("定时刊登"), this);
    m_scheduled->setObjectName(QStringLiteral("cbSchedule"));

    m_group = new QGroupBox(this);
    m_group->setObjectName(QStringLiteral("GroupBox1"));
    auto *grid = new QGridLayout(m_group);
    m_once = new QRadioButton(QStringLiteral("指定时间"), m_group);
    m_once->setObjectName(QStringLiteral("rb1"));
    m_date = new QDateEdit(m_group);
    m_date->setObjectName(QStringLiteral("dt1"));
    m_date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_date->setCalendarPopup(true);
    m_time = new QTimeEdit(m_group);
    m_time->setObjectName(QStringLiteral("dt2"));
    m_time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    // The next round ten minutes.
    const QDateTime start = QDateTime::currentDateTime().addSecs(600);
    m_date->setDate(start.date());
    // Seconds are dropped and the minute is rounded down to ten. At 14:37:20, adding ten minutes
    // gives 14:47:20, which becomes 14:40:00. At 23:55 the date moves to the next day and the time
    // becomes 00:00.
    m_time->setTime(QTime(start.time().hour(), start.time().minute() / 10 * 10));
    grid->addWidget(m_once, 0, 0);
    grid->addWidget(m_date, 0, 1, 1, 3);
    grid->addWidget(m_time, 0, 4, 1, 3);

    m_weekly = new QRadioButton(QStringLiteral("循环刊登"), m_group);
    m_weekly->setObjectName(QStringLiteral("rb2"));
    grid->addWidget(m_weekly, 1, 0);
    const QStringList dayNames{QStringLiteral("星期一"), QStringLiteral("星期二"), QStringLiteral("星期三"),
                               QStringLiteral("星期四"), QStringLiteral("星期五"), QStringLiteral("星期六"),
                               QStringLiteral("星期日")};
    // Boxes are created Monday first as cb1 to cb7. chosenSchedule numbers them d + 1, so Monday
    // is 1 and Sunday is 7.
    for (int d = 0; d < 7; ++d) {
        auto *day = new QCheckBox(dayNames[d], m_group);
        day->setObjectName(QStringLiteral("cb%1").arg(d + 1));
        grid->addWidget(day, 2, d);
        m_days << day;
    }
    m_weeklyTime = new QTimeEdit(QTime(8, 0), m_group);
    m_weeklyTime->setObjectName(QStringLiteral("time1"));
    m_weeklyTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    m_endDate = new QDateEdit(QDate(2099, 12, 18), m_group);
    m_endDate->setObjectName(QStringLiteral("enddate"));
    m_endDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_endDate->setCalendarPopup(true);
    grid->addWidget(new QLabel(QStringLiteral("时间"), m_group), 3, 0);
    grid->addWidget(m_weeklyTime, 3, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("终止日期"), m_group), 3, 3);
    grid->addWidget(m_endDate, 3, 4, 1, 3);

    m_spaced = new QCheckBox(QStringLiteral("每个商品之间的定时间隔时间"), m_group);
    m_spaced->setObjectName(QStringLiteral("cbapart"));
    m_spacing = new QLineEdit(QStringLiteral("30"), m_group);
    m_spacing->setObjectName(QStringLiteral("editapart"));
    m_spacing->setMaximumWidth(70);
    m_unit = new QComboBox(m_group);
    m_unit->setObjectName(QStringLiteral("timeunit"));
    // The index is cast straight to ScheduleSpacing::Unit in saveBatch, so this order is the
    // mapping between the box and the unit.
    m_unit->addItems({QStringLiteral("minutes"), QStringLiteral("hours"), QStringLiteral("days")});
    auto *spacingRow = new QHBoxLayout;
    spacingRow->addWidget(m_spaced);
    spacingRow->addWidget(m_spacing);
    spacingRow->addWidget(m_unit);
    spacingRow->addStretch();
    grid->addLayout(spacingRow, 4, 0, 1, 7);

    m_nextRun = new QLabel(this);
    m_nextRun->setObjectName(QStringLiteral("NextRun"));
    QLabel *service = MakeLinkLabel(QStringLiteral("启动自动定时刊登服务"), "Label3", this);
    connect(service, &QLabel::linkActivated, this, &TfrmTimeItem::startService);

    auto *save = new QPushButton(QStringLiteral("保存"), this);
    save->setObjectName(QStringLiteral("RzBitBtn1"));
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("RzBitBtn2"));
    close->setAutoDefault(false);
    connect(save, &QPushButton::clicked, this, &TfrmTimeItem::RzBitBtn1Click);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(service);
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_title);
    layout->addWidget(m_scheduled);
    layout->addWidget(m_group);
    layout->addWidget(m_nextRun);
    layout->addStretch();
    layout->addLayout(buttons);

    connect(m_scheduled, &QCheckBox::toggled, m_group, &QWidget::setEnabled);
    // Every edit reruns updateNextRun. m_weekly needs no connection of its own: the two radio
    // buttons are exclusive, so checking it unchecks m_once, and that toggle fires.
    const auto changed = [this] { updateNextRun(); };
    connect(m_scheduled, &QCheckBox::toggled, this, changed);
    connect(m_once, &QRadioButton::toggled, this, changed);
    connect(m_date, &QDateEdit::dateChanged, this, changed);
    connect(m_time, &QTimeEdit::timeChanged, this, changed);
    connect(m_weeklyTime, &QTimeEdit::timeChanged, this, changed);
    connect(m_endDate, &QDateEdit::dateChanged, this, changed);
    for (QCheckBox *day : std::as_const(m_days)) {
        connect(day, &QCheckBox::toggled, this, changed);
    }

    // Spacing only means something in a batch, so its widgets are hidden otherwise.
    const bool batch = m_mode == Mode::Batch;
    m_spaced->setVisible(batch);
    m_spacing->setVisible(batch);
    m_unit->setVisible(batch);
    resize(620, 360);
    // Runs last so that every widget and connection exists when the loaded values are shown.
    loadSchedule();
}

// On a read failure the seller is told, and m_loadedOk is not set, so a first load that failed
// makes 保存 do nothing. In batch mode the weekly parts are locked and only a one-off base time can
// be set. In single mode the first loaded item is shown.
void TfrmTimeItem::loadSchedule() {
    QString error;
    const auto items = ItemSchedules(m_ctx.dm().database()).load(m_records, &error);
    if (!items) {
        m_prompter.inform(QStringLiteral("读取商品失败：%1").arg(error));
        return;
    }
    m_items = *items;
    m_loadedOk = true;
    if (m_mode == Mode::Batch) {
        m_title->setText(QStringLiteral("批量设置定时刊登"));
        // A batch is scheduled once, at times the window works out.
        m_scheduled->setChecked(true);
        m_scheduled->setEnabled(false);
        m_once->setChecked(true);
        m_weekly->setEnabled(false);
        for (QCheckBox *day : std::as_const(m_days)) {
            day->setEnabled(false);
        }
        m_weeklyTime->setEnabled(false);
        m_endDate->setEnabled(false);
        updateNextRun();
        return;
    }
    const ItemSchedules::Loaded &item = m_items.first();
    m_title->setText(QStringLiteral("商品标题：") + item.title);
    // A missing stored value is parsed as an empty string.
    showSchedule(ScheduleTime::parse(item.value.value_or(QString())));
}

// m_keptLastRun and the day boxes are reset on every call, so a reload never mixes old and new
// days. A Once schedule sets the date and time. Any other scheduled form is shown as weekly. An
// unscheduled item selects 指定时间 but keeps the times already in the widgets.
void TfrmTimeItem::showSchedule(const ScheduleTime &schedule) {
    const bool scheduled = schedule.form() != ScheduleTime::Form::None;
    m_scheduled->setChecked(scheduled);
    m_group->setEnabled(scheduled);
    m_keptLastRun = QDate();
    // Reloaded after a refused save, the boxes show only what the item holds.
    for (QCheckBox *day : std::as_const(m_days)) {
        day->setChecked(false);
    }
    if (schedule.form() == ScheduleTime::Form::Once) {
        m_date->setDate(schedule.date());
        m_time->setTime(schedule.time());
        m_once->setChecked(true);
    } else if (scheduled) {
        m_weekly->setChecked(true);
        for (int d : schedule.days()) {
            // Day numbers outside 1 to 7 are skipped instead of indexing past m_days.
            if (d >= 1 && d <= 7) {
                m_days[d - 1]->setChecked(true);
            }
        }
        // Parts that cannot be read keep what the window shows.
        if (schedule.time().isValid()) {
            m_weeklyTime->setTime(schedule.time());
        }
        if (schedule.endDate().isValid()) {
            m_endDate->setDate(schedule.endDate());
        }
        m_keptLastRun = schedule.lastRun();
    } else {
        m_once->setChecked(true);
    }
    updateNextRun();
}

// An unchecked 定时刊登 gives a default ScheduleTime. Otherwise either a one-off date and time is
// returned, or a weekly schedule of the checked day numbers: Monday and Friday give {1, 5}.
ScheduleTime TfrmTimeItem::chosenSchedule() const {
    if (!m_scheduled->isChecked()) {
        return {};
    }
    if (m_once->isChecked()) {
        return ScheduleTime::once(m_date->date(), m_time->time());
    }
    QList<int> days;
    for (int d = 0; d < 7; ++d) {
        if (m_days[d]->isChecked()) {
            days << d + 1;
        }
    }
    // The service keeps the last run; a value it could not read starts afresh.
    return ScheduleTime::weekly(days, m_weeklyTime->time(), m_endDate->date(),
                                m_keptLastRun.isValid() ? m_keptLastRun : ScheduleTime::neverRun());
}

void TfrmTimeItem::updateNextRun() {
    // The next due time is worked out from the current time each time this runs. An empty answer
    // under an active schedule means it will not run again.
    const std::optional<QDateTime> next = chosenSchedule().nextDue(QDateTime::currentDateTime());
    if (!m_scheduled->isChecked()) {
        m_nextRun->setText(QStringLiteral("不定时刊登"));
    } else if (next) {
        m_nextRun->setText(QStringLiteral("下次刊登：%1").arg(next->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
    } else {
        m_nextRun->setText(QStringLiteral("按这个设置不会再刊登"));
    }
}

// In single mode, the item's local number, the value read at load and the new schedule text are
// written together. A Failed outcome keeps the window open with its edits. A Changed outcome
// reloads the item, so the window shows what is stored now. saved() is emitted only on success,
// before the window closes.
void TfrmTimeItem::RzBitBtn1Click() {
    if (!m_loadedOk) {
        return;
    }
    if (m_mode == Mode::Batch) {
        saveBatch();
        return;
    }
    const ItemSchedules::Loaded &item = m_items.first();
    const ItemSchedules::Result result =
        ItemSchedules(m_ctx.dm().database()).save({{item.localNo, item.value, chosenSchedule().text()}});
    if (result.outcome == ItemSchedules::Outcome::Failed) {
        m_prompter.inform(QStringLiteral("保存失败：%1").arg(result.error));
        return;
    }
    if (result.outcome == ItemSchedules::Outcome::Changed) {
        // What the item holds now is shown, so that the next save starts from it.
        loadSchedule();
        m_prompter.inform(Changed + QStringLiteral("窗口里现在是商品当前的定时，请检查后再保存。"));
        return;
    }
    emit saved();
    accept();
}

// The spacing must be one to six digits once trimmed: "45" passes, while "4.5" and an empty field
// are refused. If no unit is selected, the index -1 is clamped to 0, the first unit.
// ItemSchedules::batch works out each item's write from the base time and the spacing, and can
// still refuse the input. A Changed outcome names the altered records and reloads.
void TfrmTimeItem::saveBatch() {
    std::optional<ScheduleSpacing> spacing;
    if (m_spaced->isChecked()) {
        static const QRegularExpression whole(QStringLiteral("^\\d{1,6}$"));
        if (!whole.match(m_spacing->text().trimmed()).hasMatch()) {
            m_prompter.inform(QStringLiteral("时间间隔输入错误"));
            return;
        }
        spacing = ScheduleSpacing{m_spacing->text().trimmed().toInt(),
                                  ScheduleSpacing::Unit(std::max(0, m_unit->currentIndex()))};
    }
    QString error;
    // Rebuilding the time from hours, minutes and seconds leaves milliseconds out of the base.
    const QDateTime base(m_date->date(),
                         QTime(m_time->time().hour(), m_time->time().minute(), m_time->time().second()));
    const auto writes = ItemSchedules::batch(m_items, base, spacing, &error);
    if (!writes) {
        m_prompter.inform(QStringLiteral("时间间隔输入错误：%1").arg(error));
        return;
    }
    const ItemSchedules::Result result = ItemSchedules(m_ctx.dm().database()).save(*writes);
    if (result.outcome == ItemSchedules::Outcome::Failed) {
        m_prompter.inform(QStringLiteral("保存失败：%1").arg(result.error));
        return;
    }
    if (result.outcome == ItemSchedules::Outcome::Changed) {
        loadSchedule();
        m_prompter.inform(QStringLiteral("商品 %1 的").arg(recordList(result.changed)) + Changed +
                          QStringLiteral("请再保存一次。"));
        return;
    }
    emit saved();
    accept();
}

// Starts the automatic scheduling program through ProgramLauncher. A non-empty return is an error
// text and is shown as it stands.
void TfrmTimeItem::startService() {
    const QString error =
        ProgramLauncher(m_ctx.dm().home(), QApplication::applicationDirPath()).start(QStringLiteral("SorvaneAuto"));
    if (!error.isEmpty()) {
        m_prompter.inform(error);
    }
}
