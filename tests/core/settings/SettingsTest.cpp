/*
 * Tests for startup settings: choosing the database from SorConfig.ini, building the extra
 * payment-method XML, choosing and loading an account, formatting dates, editing INI files in
 * place, finding the program folder, refusing an unusable config file, and owner-only file modes.
 * Each case builds its own TestHome, so no case sees files left by another. AppContext, DbSettings
 * and Tdm are built straight from that folder, so whatever the case writes must already be on disk
 * before they are constructed.
 */
#include "TestHome.h"

#include "app/AppContext.h"
#include "settings/DbSettings.h"
#include "settings/IniFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <functional>

namespace {

// One row of the database table: the config text, then the backend, type text, server and password
// the settings must end up with.
struct DbCase {
    const char *name;
    const char *config; // SorConfig.ini text, or nullptr for no file
    DbSettings::Backend backend;
    const char *dbType;
    const char *server;
    const char *password;
};

class DbSettingsCases : public ::testing::TestWithParam<DbCase> {};

// Checks the same file twice. Tdm's settings give the parsed values, and AppContext has to report
// the same DbType.
TEST_P(DbSettingsCases, ChoosesTheDatabase) {
    const DbCase &c = GetParam();
    TestHome home;
    if (c.config) {
        home.writeFile(QStringLiteral("SorConfig.ini"), c.config);
    }
    // Built after the file is written, because reading the settings happens when the object is
    // created.
    Tdm dm(home.home());
    const DbSettings &s = dm.settings();
    EXPECT_EQ(s.backend, c.backend);
    EXPECT_EQ(s.dbType.toStdString(), c.dbType);
    EXPECT_EQ(s.server.toStdString(), c.server);
    EXPECT_EQ(s.password.toStdString(), c.password);
    AppContext ctx(home.home());
    EXPECT_EQ(ctx.DbType.toStdString(), c.dbType);
    // Whatever is logged or shown about the connection never carries the password.
    if (*c.password) {
        EXPECT_FALSE(s.describe().contains(QString::fromUtf8(c.password)));
    }
}

// The rows map out the rules. DBTYPE 0, a missing DBTYPE or a blank one gives the local file
// backend, and it throws away the server and password given in the file. A value of 1 or 2 picks
// the server backend and keeps the type text exactly as written. DRIVER=postgresql picks
// PostgreSQL. With no SERVER the server is localhost. Section and key names ignore case and values
// are trimmed, so " 1 " reads as 1.
const DbCase DbCases[] = {
    {"NoFile", nullptr, DbSettings::Backend::LocalFile, "0", "localhost", ""},
    {"ZeroIgnoresServer", "[DB]\nDBTYPE=0\nSERVER=db1\nPASSWORD=pw\n", DbSettings::Backend::LocalFile, "0", "localhost",
     ""},
    {"MissingTypeWithServer", "[DB]\nSERVER=db1\nPASSWORD=pw\n", DbSettings::Backend::LocalFile, "0", "localhost", ""},
    {"BlankTypeIsLocal", "[DB]\nDBTYPE=\nSERVER=db1\n", DbSettings::Backend::LocalFile, "0", "localhost", ""},
    {"OneIsSqlServer", "[DB]\nDBTYPE=1\nSERVER=db1\nPASSWORD=s3cret;x\n", DbSettings::Backend::SqlServer, "1", "db1",
     "s3cret;x"},
    {"TwoLikeOne", "[DB]\nDBTYPE=2\nSERVER=db2\n", DbSettings::Backend::SqlServer, "2", "db2", ""},
    {"NoBuiltInPassword", "[DB]\nDBTYPE=1\n", DbSettings::Backend::SqlServer, "1", "localhost", ""},
    {"PostgreSql", "[DB]\nDBTYPE=1\nDRIVER=postgresql\nSERVER=pg\nPORT=5433\nPASSWORD=pw\n",
     DbSettings::Backend::PostgreSql, "1", "pg", "pw"},
    {"KeysIgnoreCase", "[db]\ndbtype = 1 \nServer= db3\n", DbSettings::Backend::SqlServer, "1", "db3", ""},
};

// The name generator makes each row's name field its test name, so a failure names the rule that
// broke.
INSTANTIATE_TEST_SUITE_P(Settings, DbSettingsCases, ::testing::ValuesIn(DbCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct PayCase {
    const char *name;
    const char *flag;
    const char *file; // OtherPayMethods.ini, or nullptr
    const char *expected;
};

class OtherPayMethodsCases : public ::testing::TestWithParam<PayCase> {};

// The file is read only when the OTHERS flag is exactly "1". Each line is trimmed and the lines
// are joined with no separator. A missing file, or any other flag value, gives an empty string.
TEST_P(OtherPayMethodsCases, JoinsTrimmedLines) {
    const PayCase &c = GetParam();
    TestHome home;
    home.writeConfig(QStringLiteral("OTHERS"), QStringLiteral("OtherPayMethods"), QString::fromUtf8(c.flag));
    if (c.file) {
        home.writeFile(QStringLiteral("OtherPayMethods.ini"), c.file);
    }
    AppContext ctx(home.home());
    EXPECT_EQ(ctx.OtherPayMethodsXml.toStdString(), c.expected);
}

// The CRLF row checks that a carriage return is trimmed along with the break, and that a last line
// without a newline is still read.
const PayCase PayCases[] = {
    {"TwoLinesWithBlanks", "1", "  <PaymentMethods>MOCC</PaymentMethods>\n\t<PaymentMethods>COD</PaymentMethods>  \n",
     "<PaymentMethods>MOCC</PaymentMethods><PaymentMethods>COD</PaymentMethods>"},
    {"LastLineWithoutBreak", "1", "<A/>\r\n<B/>", "<A/><B/>"},
    {"DisabledIgnoresFile", "0", "<PaymentMethods>COD</PaymentMethods>\n", ""},
    {"OtherFlagValue", "yes", "<PaymentMethods>COD</PaymentMethods>\n", ""},
    {"EnabledWithoutFile", "1", nullptr, ""},
};

INSTANTIATE_TEST_SUITE_P(Settings, OtherPayMethodsCases, ::testing::ValuesIn(PayCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The box text is trimmed before it is checked. Blank text and the all-accounts choice are refused
// with exactly one prompt. Any other name is accepted as it stands, quotes and tabs trimmed off
// included.
TEST(RequireAccount, NeedsOneNamedAccount) {
    struct Case {
        QString box;
        bool ok;
        QString account;
    };
    const Case cases[] = {
        {QStringLiteral("  所有帐号 "), false, QString()},
        {QString(), false, QString()},
        {QStringLiteral("   "), false, QString()},
        {QStringLiteral("seller_one "), true, QStringLiteral("seller_one")},
        {QStringLiteral("\tO'Neil"), true, QStringLiteral("O'Neil")},
    };
    TestHome home;
    for (const Case &c : cases) {
        // A fresh context for each case, preset with a known account, shows whether a refusal left
        // CurrentAccount untouched.
        AppContext ctx(home.home());
        ctx.CurrentAccount = {QStringLiteral("before"), QStringLiteral("token-before"), {}, {}, {}};
        RecordingPrompter prompter;
        EXPECT_EQ(RequireAccount(ctx, c.box, prompter), c.ok) << c.box.toStdString();
        if (c.ok) {
            EXPECT_TRUE(prompter.messages.isEmpty());
            // On success only the name changes. The old token stays until a call loads the real
            // one.
            EXPECT_EQ(ctx.CurrentAccount.account_name, c.account);
            // The token is loaded only when a call is made.
            EXPECT_EQ(ctx.CurrentAccount.token, QStringLiteral("token-before"));
        } else {
            EXPECT_EQ(prompter.messages, QStringList{QStringLiteral("请选择一个帐号")});
            EXPECT_EQ(ctx.CurrentAccount.account_name, QStringLiteral("before"));
        }
    }
}

// Inserts one account row through bound parameters. The token is 900 characters long and the
// password is SQL NULL.
TEST(LoadAccount, FillsOrClearsCredentials) {
    TestHome home;
    auto ctx = home.openContext();
    ASSERT_TRUE(ctx);
    QSqlQuery q(ctx->dm().database());
    q.prepare(QStringLiteral("insert into sor_tab_eBayAccounts(account_name,token,PayPalAPIUserName,PayPalAPIPassword,"
                             "PayPalAPISignature) values(:a,:t,:u,:p,:s)"));
    q.bindValue(QStringLiteral(":a"), QStringLiteral("o'shop"));
    q.bindValue(QStringLiteral(":t"), QString(900, u'T'));
    q.bindValue(QStringLiteral(":u"), QStringLiteral("api_user"));
    // A QVariant built only from the QString meta type holds no value, so it is bound as NULL. The
    // check below expects it to come back as a null QString.
    q.bindValue(QStringLiteral(":p"), QVariant(QMetaType(QMetaType::QString)));
    q.bindValue(QStringLiteral(":s"), QStringLiteral("sig"));
    ASSERT_TRUE(q.exec());

    LoadAccount(*ctx, QStringLiteral("o'shop"));
    EXPECT_EQ(ctx->CurrentAccount.account_name, QStringLiteral("o'shop"));
    EXPECT_EQ(ctx->CurrentAccount.token, QString(900, u'T'));
    EXPECT_EQ(ctx->CurrentAccount.PayPalAPIUserName, QStringLiteral("api_user"));
    EXPECT_EQ(ctx->CurrentAccount.PayPalAPIPassword, QString());
    EXPECT_EQ(ctx->CurrentAccount.PayPalAPISignature, QStringLiteral("sig"));

    // This name contains quotes and an always-true clause. The expected result is that it is taken
    // as a literal name that matches no row. The name is still stored, and the token and signature
    // are cleared rather than kept from the previous account.
    LoadAccount(*ctx, QStringLiteral("nobody' or '1'='1"));
    EXPECT_EQ(ctx->CurrentAccount.account_name, QStringLiteral("nobody' or '1'='1"));
    EXPECT_TRUE(ctx->CurrentAccount.token.isEmpty());
    EXPECT_TRUE(ctx->CurrentAccount.PayPalAPISignature.isEmpty());
}

TEST(DateFormats, YearMonthDayAndTwentyFourHours) {
    // 19:08:09 checks zero padding and the 24-hour clock. Midnight on the last day of the year
    // must give "00:00:00" on the same date.
    const QDateTime evening(QDate(2026, 1, 5), QTime(19, 8, 9));
    const QDateTime night(QDate(2026, 12, 31), QTime(0, 0, 0));
    EXPECT_EQ(FormatDateYMD(evening), QStringLiteral("2026-01-05"));
    EXPECT_EQ(FormatTimeHMS(evening), QStringLiteral("19:08:09"));
    EXPECT_EQ(FormatDateYMD(night), QStringLiteral("2026-12-31"));
    EXPECT_EQ(FormatTimeHMS(night), QStringLiteral("00:00:00"));
}

// The file spells the section "[login]" and the key "l0". Writing "Login"/"L0" must update that
// line in place, keeping its lowercase spelling, the comment, the blank line and the other
// sections. A section that does not exist yet is appended after a blank line. Reading is
// case-insensitive too: "EBAY"/"commettext" finds the Ebay value.
TEST(IniFile, WritingKeepsWhatTheSellerWrote) {
    TestHome home;
    const QByteArray original = "; 好评评语\n[Ebay]\nCommetText=Thanks, great buyer! 谢谢\n\n[login]\nl0=old\n"
                                "[DB]\nDBTYPE=0\n";
    home.writeFile(QStringLiteral("SorConfig.ini"), original);
    IniFile::write(home.home().configFile(), QStringLiteral("Login"), QStringLiteral("L0"), QStringLiteral("Admin"));
    IniFile::write(home.home().configFile(), QStringLiteral("OTHERS"), QStringLiteral("OtherPayMethods"),
                   QStringLiteral("1"));

    QFile file(home.home().configFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(),
              QByteArray("; 好评评语\n[Ebay]\nCommetText=Thanks, great buyer! 谢谢\n\n[login]\nl0=Admin\n"
                         "[DB]\nDBTYPE=0\n\n[OTHERS]\nOtherPayMethods=1\n"));
    EXPECT_EQ(IniFile::read(home.home().configFile(), QStringLiteral("EBAY"), QStringLiteral("commettext")),
              QStringLiteral("Thanks, great buyer! 谢谢"));
}

// Both the "--home dir" and "--home=dir" forms take precedence over SORVANE_HOME. The variable is
// used only when the command line names no folder.
TEST(ProgramHome, CommandLineBeforeEnvironment) {
    TestHome a;
    TestHome b;
    qputenv("SORVANE_HOME", b.home().dir().toUtf8());
    EXPECT_EQ(ProgramHome::resolve({QStringLiteral("prog"), QStringLiteral("--home"), a.home().dir()}).dir(),
              a.home().dir());
    EXPECT_EQ(ProgramHome::resolve({QStringLiteral("prog"), QStringLiteral("--home=") + a.home().dir()}).dir(),
              a.home().dir());
    EXPECT_EQ(ProgramHome::resolve({QStringLiteral("prog")}).dir(), b.home().dir());
    // Unset afterwards so later tests resolve their folder without it.
    qunsetenv("SORVANE_HOME");
}

// A SorConfig.ini that is there but cannot be used must stop the program: read as missing, it
// would send the seller to the production marketplace with a fresh empty database.
TEST(StartupSettings, AnUnusableConfigFileIsNamed) {
    // A case's make function creates the config path in one particular state, and problem is a
    // fragment the message must contain.
    const struct {
        const char *name;
        std::function<void(const QString &path)> make;
        const char *problem; // empty: the program starts
    } cases[] = {
        {"missing", [](const QString &) {}, ""},
        {"text", [](const QString &p) { IniFile::write(p, QStringLiteral("DB"), QStringLiteral("DBTYPE"), "0"); }, ""},
        {"folder", [](const QString &p) { QDir().mkdir(p); }, "是一个文件夹"},
        {"binary",
         [](const QString &p) {
             QFile f(p);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(QByteArray("[DB]\nDBTYPE=1\n") + QByteArray(10, '\0'));
         },
         "不是文本文件"},
        {"UTF-16",
         [](const QString &p) {
             QFile f(p);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             const QString text = QStringLiteral("[DB]\r\nDBTYPE=1\r\n");
             f.write(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
         },
         "不是文本文件"},
        {"unreadable", [](const QString &p) { QFile::link(p, p); }, "无法读取"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TestHome home;
        const QString config = home.home().configFile();
        // The file that TestHome may have written is removed first, so each case starts from no
        // file at all.
        QFile::remove(config);
        c.make(config);
        const QString problem = StartupSettingsProblem(home.home());
        EXPECT_TRUE(problem.contains(QString::fromUtf8(c.problem))) << problem.toStdString();
        // contains("") is always true, so the first check alone would let the cases that expect no
        // problem pass with any message. This line requires the message to be empty exactly when
        // no problem is expected.
        EXPECT_EQ(problem.isEmpty(), !*c.problem) << problem.toStdString();
    }
}

#ifndef Q_OS_WIN
// The folder and database hold tokens: what Sorvane creates only its owner reads; a folder the
// seller made keeps the mode the seller gave it.
TEST(SecretsAtRest, CreatedOwnerOnly) {
    // Keeps only the group and other permission bits. An empty result means only the owner has
    // access.
    const auto mode = [](const QString &path) {
        return QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                                QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
    };
    QTemporaryDir outer;
    // Neither "new" nor "Sorvane" exists yet, so starting creates two folder levels. Both are
    // checked below.
    const QString created = outer.filePath(QStringLiteral("new/Sorvane"));
    const QString made = outer.filePath(QStringLiteral("made"));
    ASSERT_TRUE(QDir().mkdir(made));
    // The seller's folder is given mode 755 before starting, to show that starting does not
    // tighten it.
    QFile::setPermissions(made, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                    QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    for (const QString &dir : {created, made}) {
        SCOPED_TRACE(dir.toStdString());
        AppContext ctx{ProgramHome(dir)};
        QString error;
        ASSERT_TRUE(StartDatabase(ctx, &error)) << error.toStdString();
        // A write, so the database's -wal and -shm files exist for the loop to check.
        QSqlQuery(ctx.dm().database()).exec(QStringLiteral("update sor_tab_users set psw='x'"));
        for (const char *file : {"eBayDB.db", "eBayDB.db-wal", "eBayDB.db-shm"}) {
            const QString path = ctx.dm().home().file(QLatin1String(file));
            ASSERT_TRUE(QFileInfo::exists(path)) << file;
            EXPECT_EQ(mode(path), QFile::Permissions()) << file;
        }
    }
    EXPECT_EQ(mode(created), QFile::Permissions());
    EXPECT_EQ(mode(outer.filePath(QStringLiteral("new"))), QFile::Permissions());
    // The folder the seller made keeps its group and other read and search bits.
    EXPECT_EQ(mode(made), QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
}
#endif

} // namespace
