/*
 * Parses sorvanectl's command line and runs the chosen verb. Options may appear anywhere. The
 * first argument that is neither an option nor an option's value is the verb, and the remaining
 * ones are the verb's arguments. run checks, in order: help, unknown or value-less options, the
 * verb, the environment and then the program folder's settings, before handing the verb to its own
 * method or helper class. Verbs that build or make marketplace calls share EngineRun, which opens
 * the database, loads session values and builds the engine; chooseAccount then picks whose token a
 * call uses. Exit codes are 0 for success, 1 for a failed run and 2 for a usage error.
 */
#include "CtlCommands.h"

#include "StreamLog.h"

#include "accounts/AccountStore.h"
#include "app/AppContext.h"
#include "app/Prompter.h"
#include "db/Schema.h"
#include "engine/CallEngine.h"
#include "engine/CallNames.h"
#include "import/ResponseFileImport.h"
#include "items/DraftsCsv.h"
#include "import/ResponseImporter.h"
#include "listings/ImportListingsCommand.h"
#include "AuthoriseVerb.h"
#include "LabelVerbs.h"
#include "ListingVerbs.h"
#include "MailVerbs.h"
#include "MessageVerbs.h"
#include "PrintVerbs.h"
#include "ReportVerb.h"
#include "SheetVerbs.h"
#include "UpdateVerb.h"
#include "users/LoginService.h"

namespace {

// Options that take a value; they are read where they are needed.
const QStringList ValueOptions{QStringLiteral("--home"),
                               QStringLiteral("--account"),
                               QStringLiteral("--env"),
                               QStringLiteral("--site-id"),
                               QStringLiteral("--from"),
                               QStringLiteral("--to"),
                               QStringLiteral("--paypal-api-user"),
                               QStringLiteral("--template"),
                               QStringLiteral("--paypal"),
                               QStringLiteral("--wait"),
                               QStringLiteral("--drafts"),
                               QStringLiteral("--accounts"),
                               QStringLiteral("--once"),
                               QStringLiteral("--every"),
                               QStringLiteral("--weekly"),
                               QStringLiteral("--email"),
                               QStringLiteral("--smtp"),
                               QStringLiteral("--smtp-port"),
                               QStringLiteral("--pop3"),
                               QStringLiteral("--pop3-port"),
                               QStringLiteral("--format"),
                               QStringLiteral("--out")};
// Options without a value.
const QStringList FlagOptions{QStringLiteral("--reauthorise"), QStringLiteral("--clear"),
                              QStringLiteral("--check-only")};
// "help" counts only when it is the verb; "--help" and "-h" count anywhere (see run).
const QStringList HelpWords{QStringLiteral("--help"), QStringLiteral("-h"), QStringLiteral("help")};
// run refuses any verb missing here before the settings are read. A verb added here without its
// own branch in run falls through to the import-response code at the end.
const QStringList Verbs{QStringLiteral("init"),
                        QStringLiteral("schema-sql"),
                        QStringLiteral("build-request"),
                        QStringLiteral("call"),
                        QStringLiteral("import-listings"),
                        QStringLiteral("account-add"),
                        QStringLiteral("import-response"),
                        QStringLiteral("drafts-export"),
                        QStringLiteral("drafts-import"),
                        QStringLiteral("reply"),
                        QStringLiteral("message"),
                        QStringLiteral("account-authorise"),
                        QStringLiteral("import-products"),
                        QStringLiteral("import-variations"),
                        QStringLiteral("import-tracking"),
                        QStringLiteral("import-customers"),
                        QStringLiteral("stock"),
                        QStringLiteral("report"),
                        QStringLiteral("prelist"),
                        QStringLiteral("schedule"),
                        QStringLiteral("mail-account"),
                        QStringLiteral("send-mail"),
                        QStringLiteral("export-orders"),
                        QStringLiteral("packing-list"),
                        QStringLiteral("labels"),
                        QStringLiteral("labels-confirm"),
                        QStringLiteral("update")};

// "--name", "--name=value" or "-x"; a negative record key such as "-1" is no option.
bool looksLikeOption(const QString &a) {
    // A short option must be a dash followed by a letter. "-1" and a lone "-" are therefore plain
    // arguments.
    return a.startsWith(QLatin1String("--")) || (a.size() > 1 && a[0] == u'-' && a[1].isLetter());
}

// Index 0 is the program name. The first match wins, in either the "--opt value" or the
// "--opt=value" form. For example, {"sorvanectl", "call", "X", "1", "--site-id=3"} gives "3". An
// option last on the line gets the fallback, but badOption rejects that case for value options
// before any verb runs.
QString optionValue(const QStringList &arguments, const QString &option, const QString &fallback = {}) {
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == option && i + 1 < arguments.size()) {
            return arguments[i + 1];
        }
        // "--account=" yields an empty string, not the fallback.
        if (arguments[i].startsWith(option + u'=')) {
            return arguments[i].mid(option.size() + 1);
        }
    }
    return fallback;
}

// The arguments after the verb, without the options.
QStringList verbArguments(const QStringList &arguments, QString *verb) {
    QStringList rest;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        // Skips the option and its value, so in "--account shop call X 1" the verb is "call", not
        // "shop".
        if (ValueOptions.contains(a)) {
            ++i;
            continue;
        }
        // Flags, "--opt=value" forms and unknown options are dropped here; badOption is what
        // reports unknown ones.
        if (looksLikeOption(a)) {
            continue;
        }
        // The first argument left is the verb, and "help" can be taken as the verb here too.
        if (verb->isEmpty()) {
            *verb = a;
            continue;
        }
        rest << a;
    }
    return rest;
}

// An option sorvanectl does not know, or one without its value; empty when all are fine.
QString badOption(const QStringList &arguments) {
    // Walks the arguments as verbArguments does, so an option's value is never judged as an
    // option. In "--from --to" the second word is just the value of --from.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        if (ValueOptions.contains(a)) {
            // A value option as the last argument has nothing after it.
            if (i + 1 >= arguments.size()) {
                return QStringLiteral("option %1 needs a value").arg(a);
            }
            ++i;
        } else if (looksLikeOption(a) && !ValueOptions.contains(a.section(u'=', 0, 0)) && !HelpWords.contains(a) &&
                   !FlagOptions.contains(a)) {
            // A known value option passes in its "=" form because only the part before '=' is
            // looked up. A flag given as "--clear=1" matches neither list and is reported as
            // unknown.
            return QStringLiteral("unknown option: %1").arg(a);
        }
    }
    return {};
}

// A Prompter for a run with nobody to answer. Notices go to the error stream, and each question is
// written with the answer it gets: confirm always says no and askText always gives no text. The
// engine therefore never waits on input.
class StreamPrompter : public Prompter {
public:
    explicit StreamPrompter(QTextStream &err) : m_err(err) {}
    void inform(const QString &text) override { m_err << text << '\n'; }
    bool confirm(const QString &text) override {
        m_err << text << " (no)\n";
        return false;
    }
    // Returns false and leaves the output string untouched.
    bool askText(const QString &title, const QString &, QString *) override {
        m_err << title << " (no answer)\n";
        return false;
    }

private:
    QTextStream &m_err;
};

// The session values a call needs, without a login: site and feedback text.
void prepareSession(AppContext &ctx, const QStringList &arguments) {
    // site_id is assigned after loadStartValues, so whatever that call leaves there, --site-id
    // (default "0") is the value calls use.
    LoginService(ctx).loadStartValues();
    ctx.Session.site_id = optionValue(arguments, QStringLiteral("--site-id"), QStringLiteral("0"));
}

// A program folder with its engine, as the verbs that build or make calls need it.
struct EngineRun {
    // Only resolves the program folder; nothing is opened until start.
    EngineRun(const QStringList &arguments, QTextStream &logTo, QTextStream &err)
        : ctx(ProgramHome::resolve(arguments)), log(logTo), prompter(err) {}

    // The database must be open before the session values are loaded and before the importer and
    // engine are built. The importer is created first because the engine is given a reference to
    // it. On failure importer and engine stay null and the caller must stop.
    bool start(const QStringList &arguments, QString *error) {
        if (!StartDatabase(ctx, error)) {
            return false;
        }
        prepareSession(ctx, arguments);
        importer = std::make_unique<ResponseImporter>(ctx, log);
        engine = std::make_unique<CallEngine>(
            ctx, log, prompter, *importer,
            TradingEnvironment::read(ctx.dm().home(), optionValue(arguments, QStringLiteral("--env"))));
        engine->setAccountChoice(optionValue(arguments, QStringLiteral("--account")));
        return true;
    }

    AppContext ctx;
    StreamLog log;
    StreamPrompter prompter;
    // importer and engine are declared after ctx, log and prompter, which they are given, and
    // engine after importer. Destruction therefore removes engine first, then importer, then the
    // objects they refer to.
    std::unique_ptr<ResponseImporter> importer;
    std::unique_ptr<CallEngine> engine;
};

// Says why nothing is sent when the call or its key cannot be made.
bool callCanBeMade(const QString &callName, const QString &key, QTextStream &err) {
    // Both checks run before any database is opened, so a bad call name or key costs nothing and
    // exits with 2.
    if (!CallNames::isEngineCall(callName)) {
        err << "unknown call: " << callName
            << "; nothing was sent (known: listing calls, downloads, actions on a record, reference calls)\n";
        return false;
    }
    if (!RequestTexts::keyIsValid(callName, key)) {
        err << "not a record number: " << key << "; nothing was sent\n";
        return false;
    }
    return true;
}

// --account chooses the account of the call: 0, or the exit code of a refusal.
int chooseAccount(EngineRun &run, const QStringList &arguments, const QString &callName, const QString &key,
                  QTextStream &err) {
    // Listing calls and per-record actions take the record's own account, so --account is optional
    // for them. Every other call (downloads, reference calls) needs it, and the name must exist.
    const QString account = optionValue(arguments, QStringLiteral("--account")).trimmed();
    const bool onRecord = CallNames::isListingCall(callName) || CallNames::isPerRecordAction(callName);
    if (account.isEmpty()) {
        if (onRecord) {
            return 0;
        }
        err << callName << " needs --account NAME; nothing was sent\n";
        return 2;
    }
    QString error;
    // exists reports a failed lookup through error; an empty error with false means the name is
    // simply unknown.
    if (!AccountStore(run.ctx.dm().database()).exists(account, &error)) {
        err << (error.isEmpty() ? QStringLiteral("no such account: %1").arg(account) : error) << "; nothing was sent\n";
        return 1;
    }
    if (onRecord) {
        // A record is sent with its own account's token, never another's.
        const QString owner = run.engine->requestTexts().recordAccount(callName, key.trimmed().toLongLong(), &error);
        if (!error.isEmpty()) {
            err << error << "; nothing was sent\n";
            return 1;
        }
        // An empty owner is no mismatch: a record without a stored account accepts the named one.
        if (!owner.isEmpty() && owner != account) {
            err << "record " << key << " belongs to account " << owner << ", not " << account << "; nothing was sent\n";
            return 1;
        }
        return 0;
    }
    // Only calls that are not on a record set the current account here; for record calls --account
    // serves only as the ownership check above.
    run.ctx.CurrentAccount.account_name = account;
    return 0;
}

} // namespace

// Help is checked first, so "--help --bogus" prints help. schema-sql comes before the settings
// check because it needs no program folder. Every other verb stops with exit 1 when the folder's
// settings have a problem.
int CtlCommands::run(const QStringList &arguments) {
    QString verb;
    const QStringList rest = verbArguments(arguments, &verb);
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        // "--help" and "-h" anywhere print help with exit 0, even after a verb. "help" counts only
        // as the verb: "sorvanectl help" prints help, but in "sorvanectl reply help" it is the
        // reply's argument.
        if (HelpWords.contains(arguments[i]) && (arguments[i] != QLatin1String("help") || arguments[i] == verb)) {
            usage(m_out);
            return 0;
        }
    }
    const QString bad = badOption(arguments);
    if (!bad.isEmpty()) {
        m_err << bad << "\nsee sorvanectl --help\n";
        return 2;
    }
    // No verb at all prints usage to the error stream and returns 2.
    if (verb.isEmpty()) {
        return usage(m_err);
    }
    if (!Verbs.contains(verb)) {
        m_err << "unknown verb: " << verb << "\nsee sorvanectl --help\n";
        return 2;
    }
    // The environment is accepted in any case, so "test" passes. afterSale upper-cases it for
    // account-authorise, while import-listings receives it as typed.
    const QString environment = optionValue(arguments, QStringLiteral("--env"), QStringLiteral("EBAY"));
    if (environment.compare(QLatin1String("EBAY"), Qt::CaseInsensitive) != 0 &&
        environment.compare(QLatin1String("TEST"), Qt::CaseInsensitive) != 0) {
        m_err << "unknown environment: " << environment << " (EBAY or TEST)\n";
        return 2;
    }
    if (verb == QLatin1String("schema-sql")) {
        return schemaSql(rest);
    }
    // init is checked here too, so settings problems surface before any database is created.
    const QString problem = StartupSettingsProblem(ProgramHome::resolve(arguments));
    if (!problem.isEmpty()) {
        m_err << "settings: " << problem << '\n';
        return 1;
    }
    if (verb == QLatin1String("init")) {
        return init(arguments);
    }
    if (verb == QLatin1String("build-request")) {
        return buildRequest(arguments, rest);
    }
    if (verb == QLatin1String("call")) {
        return call(arguments, rest);
    }
    if (verb == QLatin1String("import-listings")) {
        return ImportListingsCommand(ProgramHome::resolve(arguments),
                                     optionValue(arguments, QStringLiteral("--account")),
                                     optionValue(arguments, QStringLiteral("--from")),
                                     optionValue(arguments, QStringLiteral("--to")), m_out, m_err, environment);
    }
    if (verb == QLatin1String("account-add")) {
        return accountAdd(arguments, rest);
    }
    // Only drafts-export and drafts-import reach here, since any other "drafts-" verb is not in
    // Verbs.
    if (verb.startsWith(QLatin1String("drafts-"))) {
        return drafts(arguments, verb, rest);
    }
    // The remaining import verbs (products, variations, tracking, customers) go to SheetVerbs with
    // their verb name, and each takes exactly one file.
    if (verb.startsWith(QLatin1String("import-")) && verb != QLatin1String("import-response") &&
        verb != QLatin1String("import-listings")) {
        if (rest.size() != 1) {
            return usage(m_err);
        }
        return SheetVerbs(ProgramHome::resolve(arguments), m_out, m_err).import(verb, rest[0]);
    }
    if (verb == QLatin1String("stock")) {
        if (!rest.isEmpty()) {
            return usage(m_err);
        }
        return SheetVerbs(ProgramHome::resolve(arguments), m_out, m_err).stock();
    }
    if (verb == QLatin1String("report")) {
        if (!rest.isEmpty()) {
            return usage(m_err);
        }
        return PrintSummaryReport(ProgramHome::resolve(arguments), m_out, m_err);
    }
    if (verb == QLatin1String("mail-account") || verb == QLatin1String("send-mail")) {
        return mail(arguments, verb, rest);
    }
    if (verb == QLatin1String("labels") || verb == QLatin1String("labels-confirm")) {
        return LabelVerbs(ProgramHome::resolve(arguments), m_out, m_err).run(verb, rest);
    }
    if (verb == QLatin1String("export-orders")) {
        return PrintVerbs(ProgramHome::resolve(arguments), m_out, m_err)
            .exportOrders(optionValue(arguments, QStringLiteral("--format")),
                          optionValue(arguments, QStringLiteral("--out")), rest);
    }
    if (verb == QLatin1String("packing-list")) {
        return PrintVerbs(ProgramHome::resolve(arguments), m_out, m_err)
            .packingList(optionValue(arguments, QStringLiteral("--out")), rest);
    }
    // reply, message and account-authorise share afterSale, which builds each verb's input from
    // standard input or options.
    if (verb == QLatin1String("reply") || verb == QLatin1String("message") ||
        verb == QLatin1String("account-authorise")) {
        return afterSale(arguments, verb, rest);
    }
    if (verb == QLatin1String("prelist")) {
        if (!rest.isEmpty()) {
            return usage(m_err);
        }
        return ListingVerbs(ProgramHome::resolve(arguments), m_out, m_err)
            .prelist(optionValue(arguments, QStringLiteral("--drafts")),
                     optionValue(arguments, QStringLiteral("--accounts")));
    }
    if (verb == QLatin1String("schedule")) {
        if (rest.size() != 1) {
            return usage(m_err);
        }
        ListingVerbs::Schedule request;
        request.keys = rest[0];
        request.once = optionValue(arguments, QStringLiteral("--once"));
        request.every = optionValue(arguments, QStringLiteral("--every"));
        request.weekly = optionValue(arguments, QStringLiteral("--weekly"));
        // --clear is matched exactly; its "=" form was already refused by badOption.
        request.clear = arguments.contains(QStringLiteral("--clear"));
        return ListingVerbs(ProgramHome::resolve(arguments), m_out, m_err).schedule(request);
    }
    if (verb == QLatin1String("update")) {
        if (!rest.isEmpty()) {
            return usage(m_err);
        }
        return UpdateVerb(ProgramHome::resolve(arguments), m_out, m_err)
            .run(arguments.contains(QStringLiteral("--check-only")));
    }
    // import-response
    if (rest.size() != 2) {
        return usage(m_err);
    }
    // import-response takes CALL and FILE. The site id defaults to "0", as for calls.
    return ImportResponseFile(ProgramHome::resolve(arguments), rest[0], rest[1],
                              optionValue(arguments, QStringLiteral("--account")),
                              optionValue(arguments, QStringLiteral("--site-id"), QStringLiteral("0")), m_out, m_err);
}

// Always returns 2, so "return usage(m_err)" is also the usage-error exit; run's help path ignores
// it and returns 0.
int CtlCommands::usage(QTextStream &to) {
    to << "usage: sorvanectl [--home DIR] VERB [ARGUMENTS] [OPTIONS]\n"
          "  init                  create or upgrade the database and print the schema version\n"
          "  schema-sql DIALECT    print the schema script (sqlite, postgresql, sqlserver)\n"
          "  build-request CALL KEY [--account NAME] [--site-id N]\n"
          "                        print the request the engine would send, without the token\n"
          "  call CALL KEY [--account NAME] [--site-id N] [--env EBAY|TEST]\n"
          "                        make the call and print its log lines and result; downloads and\n"
          "                        reference calls need --account, calls on a record (KEY) use the\n"
          "                        record's own account\n"
          "  import-listings --account NAME --from YYYY-MM-DD --to YYYY-MM-DD [--env EBAY|TEST]\n"
          "                        store the account's live listings started in those days as items\n"
          "  account-add NAME [PAYPAL_EMAIL] [--paypal-api-user USER]\n"
          "                        store a seller account; its token is the first line of standard\n"
          "                        input; with --paypal-api-user the next two lines are the PayPal API\n"
          "                        password and signature\n"
          "  import-response CALL FILE --account NAME [--site-id N]\n"
          "                        import an answer saved earlier\n"
          "  drafts-export FILE.csv\n"
          "                        write every draft to a CSV file (UTF-8, a header row of column names)\n"
          "  drafts-import FILE.csv\n"
          "                        add the rows without LocalNo as drafts and update those with one; one bad\n"
          "                        row and nothing is written\n"
          "  reply MESSAGE-KEY     queue the answer to a received message, its body on standard input\n"
          "                        (UTF-8); the message becomes Answered, the answer gets its account.\n"
          "                        Upload with: call AddMemberMessageRTQ REPLY-KEY\n"
          "  message ORDER-KEYS --template NAME\n"
          "                        queue one message to the buyer of each order (keys separated by commas),\n"
          "                        filled from the first template of that name. Upload with:\n"
          "                        call AddMemberMessageAAQToPartner MESSAGE-KEY\n"
          "  account-authorise NAME --paypal EMAIL [--reauthorise] [--wait SECONDS] [--env EBAY|TEST]\n"
          "                        add a seller account through the marketplace's sign-in page: prints the\n"
          "                        address to sign in and agree at, waits (300 seconds unless --wait says\n"
          "                        otherwise) and stores the account with its token and PayPal address;\n"
          "                        --reauthorise replaces the token of a stored account (--paypal optional)\n"
          "  import-products FILE  store the products of a workbook (.xls or .xlsx; headings PRODUCTID,\n"
          "                        PRODUCTNAME, DESCRIPTION, PRICE, then quantity bought in, weight, category);\n"
          "                        a product replaces the one of its number\n"
          "  import-variations FILE\n"
          "                        store the variations of a workbook (PRODUCTID, SKU, NAME1, VALUE1, NAME2, ...);\n"
          "                        a variation replaces the one of its SKU\n"
          "  import-tracking FILE  store the tracking numbers of a carrier's workbook (ITEMID, TRANSACTIONID,\n"
          "                        SHIPPINGCARRIERUSED, SHIPMENTTRACKINGNUMBER) on the orders they name\n"
          "  import-customers FILE store the customers of a workbook (USERID, NAME, EMAIL, then street 1 to 3,\n"
          "                        city, state, country, phone, postal code) with the account All; a customer\n"
          "                        replaces the one of its id\n"
          "                        Each import prints how many rows it stored and each row it refused (by its\n"
          "                        row number, with the reason); a file refused as a whole stores nothing (exit 1)\n"
          "  stock                 compute every product's stock and print one line per product: number, on\n"
          "                        sale, sold, shipped, in stock (tab-separated)\n"
          "  report                print the summary report: listings per state and per account, orders per\n"
          "                        day, listings per site, account and SKU (tab-separated tables)\n"
          "  prelist --drafts KEYS --accounts NAMES\n"
          "                        copy each draft once for every account (both separated by commas) into\n"
          "                        the items waiting to be listed, all or none; prints the new item numbers\n"
          "  schedule KEYS --once \"YYYY-MM-DD hh:mm:ss\" [--every N{m|h|d}]\n"
          "  schedule KEY --weekly \"0,1,3@hh:mm:ss@YYYY-MM-DD\"\n"
          "  schedule KEYS --clear\n"
          "                        when items (keys separated by commas) are listed: once, the k-th key at\n"
          "                        the time plus k spacings; weekly on the days (1 Monday to 7 Sunday) until\n"
          "                        the end date; or not. All or none, and only items unchanged since read\n"
          "  mail-account --email ADDR --smtp HOST --smtp-port N [--pop3 HOST --pop3-port N]\n"
          "                        store the mail account (implicit TLS, AUTH LOGIN); its password is the\n"
          "                        first line of standard input\n"
          "  send-mail [KEYS]      send the outbox rows given (keys separated by commas; sent ones go\n"
          "                        again), or every waiting row; prints one line per mail and the counts\n"
          "  labels ORDER-KEYS     ask the shipping-label service for an ePacket tracking number for each\n"
          "                        order (keys separated by commas), one line per order\n"
          "  labels-confirm ORDER-KEYS\n"
          "                        confirm the ePacket shipments of the orders; confirmed ones are shipped\n"
          "  export-orders --format txt|csv|xlsx --out FILE ORDER-KEYS\n"
          "                        write the orders (keys separated by commas) with the columns of the\n"
          "                        format's section of PrintExport.ini (TXT, CSV, EXCEL for xlsx)\n"
          "  packing-list --out FILE.htm ORDER-KEYS\n"
          "                        write the packing list with item pictures of the orders\n"
          "  update [--check-only] download the updater of [Update] Url and its signature (Url.sig), check\n"
          "                        the signature and start the updater; --check-only downloads and checks\n"
          "                        without installing or starting anything\n"
          "  help, --help, -h      print this text\n"
          "The program folder is --home DIR, else $SORVANE_HOME, else the user's data folder.\n";
    return 2;
}

// StartDatabase creates or upgrades the database. The folder, the database description and the
// schema version read back afterwards are then printed.
int CtlCommands::init(const QStringList &arguments) {
    AppContext ctx(ProgramHome::resolve(arguments));
    QString error;
    if (!StartDatabase(ctx, &error)) {
        m_err << "init failed: " << error << '\n';
        return 1;
    }
    const int version = Schema(ctx.dm().database()).version();
    m_out << "program folder: " << ctx.dm().home().dir() << '\n'
          << "database: " << ctx.dm().settings().describe() << '\n'
          << "schema version: " << version << '\n';
    return 0;
}

// Takes exactly one argument, the dialect name, matched case-insensitively. The script needs no
// database, so nothing is opened.
int CtlCommands::schemaSql(const QStringList &rest) {
    if (rest.size() != 1) {
        return usage(m_err);
    }
    const QString name = rest[0].toLower();
    // kind is left unset only in the else branch, which returns before it is used.
    SqlDialect::Kind kind;
    if (name == QLatin1String("sqlite")) {
        kind = SqlDialect::Kind::Sqlite;
    } else if (name == QLatin1String("postgresql")) {
        kind = SqlDialect::Kind::PostgreSql;
    } else if (name == QLatin1String("sqlserver")) {
        kind = SqlDialect::Kind::SqlServer;
    } else {
        m_err << "unknown dialect: " << rest[0] << " (sqlite, postgresql or sqlserver)\n";
        return 2;
    }
    m_out << Schema::script(SqlDialect(kind));
    return 0;
}

// Engine log lines go to the error stream, and so does the closing site/account line. Standard
// output then holds only the request text.
int CtlCommands::buildRequest(const QStringList &arguments, const QStringList &rest) {
    if (rest.size() != 2) {
        return usage(m_err);
    }
    if (!callCanBeMade(rest[0], rest[1], m_err)) {
        return 2;
    }
    EngineRun run(arguments, m_err, m_err);
    QString error;
    if (!run.start(arguments, &error)) {
        m_err << "database: " << error << '\n';
        return 1;
    }
    if (const int refused = chooseAccount(run, arguments, rest[0], rest[1], m_err)) {
        return refused;
    }
    // The call name is set on the context after the account check, because BuildRequest takes only
    // the key.
    run.ctx.CurrentCallName = rest[0];
    const QString request = run.engine->BuildRequest(rest[1]);
    // An empty request means nothing would be sent; the reason is shown when requestTexts has one.
    if (request.isEmpty()) {
        const QString why = run.engine->requestTexts().lastError();
        m_err << "nothing to send for " << rest[0] << ' ' << rest[1] << (why.isEmpty() ? QString() : ": " + why)
              << '\n';
        return 1;
    }
    m_out << request << '\n';
    m_err << "site id: " << run.ctx.CallSiteId << ", account: " << run.ctx.CurrentAccount.account_name << '\n';
    return 0;
}

// Unlike build-request, the engine's log lines go to standard output together with the result.
// Exit 0 only when the result is Done; a transport failure also prints the engine's error before
// the result line.
int CtlCommands::call(const QStringList &arguments, const QStringList &rest) {
    if (rest.size() != 2) {
        return usage(m_err);
    }
    if (!callCanBeMade(rest[0], rest[1], m_err)) {
        return 2;
    }
    EngineRun run(arguments, m_out, m_err);
    QString error;
    if (!run.start(arguments, &error)) {
        m_err << "database: " << error << '\n';
        return 1;
    }
    if (const int refused = chooseAccount(run, arguments, rest[0], rest[1], m_err)) {
        return refused;
    }
    run.ctx.CurrentCallName = rest[0];
    const int result = run.engine->ExecuteCall(rest[1]);
    if (result == CallEngine::TransportFailed) {
        m_out << "network error: " << run.engine->lastError() << '\n';
    }
    const QString account = optionValue(arguments, QStringLiteral("--account"));
    // Runs whatever the result was, and only for paged downloads given with --account.
    if (CallNames::isPagedDownload(rest[0]) && !account.isEmpty()) {
        run.engine->ResetListParams(rest[0], account);
    }
    m_out << "result: " << result << '\n';
    return result == CallEngine::Done ? 0 : 1;
}

// Secrets are read before the database is opened. The token is the first line of input; the PayPal
// API password and signature are the next two lines, read only when --paypal-api-user is given.
// The optional second argument is the PayPal address, trimmed, and empty when it is absent.
int CtlCommands::accountAdd(const QStringList &arguments, const QStringList &rest) {
    if (rest.isEmpty() || rest.size() > 2 || rest[0].trimmed().isEmpty()) {
        return usage(m_err);
    }
    // Secrets come on standard input so that they never show in a process list.
    QTextStream in(stdin);
    const QString token = in.readLine().trimmed();
    if (token.isEmpty()) {
        m_err << "no token on standard input\n";
        return 2;
    }
    const QString apiUser = optionValue(arguments, QStringLiteral("--paypal-api-user")).trimmed();
    QString apiPassword;
    QString apiSignature;
    if (!apiUser.isEmpty()) {
        apiPassword = in.readLine().trimmed();
        apiSignature = in.readLine().trimmed();
        if (apiPassword.isEmpty() || apiSignature.isEmpty()) {
            m_err << "--paypal-api-user needs the API password and signature on the next lines of standard input\n";
            return 2;
        }
    }
    AppContext ctx(ProgramHome::resolve(arguments));
    const QString name = rest[0].trimmed();
    QString error;
    const AccountStore store(ctx.dm().database());
    // Short-circuits in order: no save without a started database, and the PayPal API values are
    // saved only after the account itself was saved.
    if (!StartDatabase(ctx, &error) || !store.save(name, token, rest.value(1).trimmed(), &error) ||
        (!apiUser.isEmpty() && !store.savePayPalApi(name, apiUser, apiPassword, apiSignature, &error))) {
        m_err << "account-add failed: " << error << '\n';
        return 1;
    }
    m_out << "account " << name << " stored\n";
    return 0;
}

// Takes one file. Every problem is printed and any problem exits with 1. For an import it also
// says nothing was written, matching the usage text's rule that one bad row writes nothing.
int CtlCommands::drafts(const QStringList &arguments, const QString &verb, const QStringList &rest) {
    if (rest.size() != 1) {
        return usage(m_err);
    }
    AppContext ctx(ProgramHome::resolve(arguments));
    QString error;
    if (!StartDatabase(ctx, &error)) {
        m_err << "database: " << error << '\n';
        return 1;
    }
    DraftsCsv csv(ctx.dm().database());
    const bool exporting = verb == QLatin1String("drafts-export");
    const DraftsCsv::Result result = exporting ? csv.exportTo(rest[0]) : csv.importFrom(rest[0]);
    for (const QString &problem : result.problems) {
        m_err << problem << '\n';
    }
    if (!result.problems.isEmpty()) {
        if (!exporting) {
            m_err << "nothing was written\n";
        }
        return 1;
    }
    if (exporting) {
        m_out << result.exported << " drafts written to " << rest[0] << '\n';
    } else {
        m_out << result.added << " drafts added, " << result.updated << " updated, " << result.unchanged
              << " unchanged\n";
    }
    return 0;
}

// reply reads the whole of standard input as a UTF-8 body. message passes all remaining arguments
// on as order keys. account-authorise takes the one account name and builds its Request from
// options.
int CtlCommands::afterSale(const QStringList &arguments, const QString &verb, const QStringList &rest) {
    const ProgramHome home = ProgramHome::resolve(arguments);
    if (verb == QLatin1String("reply")) {
        if (rest.size() != 1) {
            return usage(m_err);
        }
        QTextStream in(stdin);
        in.setEncoding(QStringConverter::Utf8);
        return MessageVerbs(home, m_out, m_err).reply(rest[0], in.readAll());
    }
    if (verb == QLatin1String("message")) {
        if (rest.isEmpty()) {
            return usage(m_err);
        }
        return MessageVerbs(home, m_out, m_err).message(rest, optionValue(arguments, QStringLiteral("--template")));
    }
    if (rest.size() != 1) {
        return usage(m_err);
    }
    AuthoriseVerb::Request request;
    request.account = rest[0];
    request.reauthorise = arguments.contains(QStringLiteral("--reauthorise"));
    request.payPalEmail =
        optionValue(arguments, QStringLiteral("--paypal"), request.reauthorise ? QString() : QStringLiteral(""));
    // Upper-cased so that "test" arrives as "TEST".
    request.environment = optionValue(arguments, QStringLiteral("--env"), QStringLiteral("EBAY")).toUpper();
    const QString wait = optionValue(arguments, QStringLiteral("--wait"));
    // Without --wait the Request's 300 seconds stand. "0", "abc" or "4000" exit with 2.
    if (!wait.isEmpty()) {
        bool ok = false;
        request.waitSeconds = wait.toInt(&ok);
        if (!ok || request.waitSeconds < 1 || request.waitSeconds > 3600) {
            m_err << "--wait takes seconds from 1 to 3600\n";
            return 2;
        }
    }
    return AuthoriseVerb(home, m_out, m_err).run(request);
}

// send-mail takes its arguments as outbox keys. mail-account takes none; its options pass through
// as strings, and the password is the first UTF-8 line of standard input, not trimmed here.
int CtlCommands::mail(const QStringList &arguments, const QString &verb, const QStringList &rest) {
    const ProgramHome home = ProgramHome::resolve(arguments);
    if (verb == QLatin1String("send-mail")) {
        return MailVerbs(home, m_out, m_err).sendMail(rest);
    }
    if (!rest.isEmpty()) {
        return usage(m_err);
    }
    MailVerbs::Account account;
    account.email = optionValue(arguments, QStringLiteral("--email"));
    account.smtp = optionValue(arguments, QStringLiteral("--smtp"));
    account.smtpPort = optionValue(arguments, QStringLiteral("--smtp-port"));
    account.pop3 = optionValue(arguments, QStringLiteral("--pop3"));
    account.pop3Port = optionValue(arguments, QStringLiteral("--pop3-port"));
    QTextStream in(stdin);
    in.setEncoding(QStringConverter::Utf8);
    return MailVerbs(home, m_out, m_err).mailAccount(account, in.readLine());
}
