/*
 * Backs the reply and message verbs, which queue outgoing buyer messages through BuyerMessages
 * rather than sending them. reply loads the received question, checks the body and stages one
 * answer under the question's subject; message looks up a template by name and stages messages for
 * the given orders. Both record the sorvanectl user and the current time on what they stage.
 */
#include "MessageVerbs.h"

#include "app/AppContext.h"
#include "messages/BuyerMessages.h"
#include "messages/MessageTemplates.h"

namespace {

// Who staged a row from the command line.
const QString UserName = QStringLiteral("sorvanectl");

// The parsed value is written even when it fails; only a positive whole number passes, so "0",
// "-4" and "x" are refused.
bool recordKey(const QString &text, qint64 *key) {
    bool ok = false;
    *key = text.trimmed().toLongLong(&ok);
    return ok && *key > 0;
}

} // namespace

MessageVerbs::MessageVerbs(const ProgramHome &home, QTextStream &out, QTextStream &err)
    : m_home(home), m_out(out), m_err(err) {}

int MessageVerbs::reply(const QString &messageKey, const QString &body) {
    qint64 key = 0;
    if (!recordKey(messageKey, &key)) {
        m_err << "not a record number: " << messageKey << '\n';
        return 2;
    }
    // The body is checked before the database opens, so an unusable body fails without touching
    // it.
    const QString problem = BuyerMessages::replyBodyProblem(body);
    if (!problem.isEmpty()) {
        m_err << problem << "; nothing was queued\n";
        return 1;
    }
    AppContext ctx(m_home);
    QString error;
    if (!StartDatabase(ctx, &error)) {
        m_err << "database: " << error << '\n';
        return 1;
    }
    BuyerMessages messages(ctx.dm().database());
    const BuyerMessages::ReplyBase question = messages.load(BuyerMessages::Source::Question, key, &error);
    // No match with an empty error means the record does not exist: key 12 prints no received
    // message 12.
    if (!question.found) {
        m_err << (error.isEmpty() ? QStringLiteral("no received message %1").arg(key) : error)
              << "; nothing was queued\n";
        return 1;
    }
    // A negative id means staging failed.
    const qint64 reply = messages.stageReply(BuyerMessages::Source::Question, key, question, question.subject, body,
                                             UserName, QDateTime::currentDateTime(), &error);
    if (reply < 0) {
        m_err << "reply not queued: " << error << '\n';
        return 1;
    }
    m_out << "reply " << reply << " to " << question.senderId << " queued for account " << question.account
          << "; message " << key << " is Answered\n";
    return 0;
}

int MessageVerbs::message(const QStringList &orderKeys, const QString &templateName) {
    QList<qint64> orders;
    for (const QString &key : orderKeys.join(u',').split(u',', Qt::SkipEmptyParts)) {
        qint64 order = 0;
        if (!recordKey(key, &order)) {
            m_err << "not a record number: " << key << '\n';
            return 2;
        }
        orders << order;
    }
    // Order numbers may come as separate arguments or comma lists; a blank template name is
    // refused before the database opens.
    if (orders.isEmpty() || templateName.trimmed().isEmpty()) {
        m_err << "message needs order numbers and --template NAME\n";
        return 2;
    }
    AppContext ctx(m_home);
    QString error;
    if (!StartDatabase(ctx, &error)) {
        m_err << "database: " << error << '\n';
        return 1;
    }
    const auto chosen = MessageTemplates(ctx.dm().database()).byName(templateName, &error);
    if (!chosen) {
        m_err << (error.isEmpty() ? QStringLiteral("no template named %1").arg(templateName) : error)
              << "; nothing was queued\n";
        return 1;
    }
    // Failures come back as text lines, printed one per line, beside the count and ids of the
    // staged messages.
    const BuyerMessages::Staged staged = BuyerMessages(ctx.dm().database())
                                             .stageOrderMessages(orders, chosen->subject, chosen->body, true, QString(),
                                                                 UserName, QDateTime::currentDateTime());
    for (const QString &failure : staged.failures) {
        m_err << failure << '\n';
    }
    QStringList ids;
    for (qint64 id : staged.messageIds) {
        ids << QString::number(id);
    }
    m_out << staged.messages << " messages queued from template " << chosen->localNo << ':' << chosen->name
          << (ids.isEmpty() ? QString() : QStringLiteral(": ") + ids.join(u',')) << '\n';
    // Any failure, or no message queued at all, gives 1 even when some messages were queued.
    return staged.failures.isEmpty() && staged.messages > 0 ? 0 : 1;
}
