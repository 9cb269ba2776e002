#pragma once

#include <QString>
#include <QTextStream>

class ProgramHome;

// sorvanectl account-authorise: the marketplace's sign-in flow from the command line. It prints
// the address to sign in and agree at, and waits until the token can be fetched or the deadline
// passes. The token is stored, never printed.
class AuthoriseVerb {
public:
    struct Request {
        QString account;
        QString payPalEmail; // null: keep the stored one (re-authorising)
        bool reauthorise = false;
        int waitSeconds = 300;
        int pollMilliseconds = 2000;
        QString environment = QStringLiteral("EBAY");
    };

    AuthoriseVerb(const ProgramHome &home, QTextStream &out, QTextStream &err);
    int run(const Request &request);

private:
    const ProgramHome &m_home;
    QTextStream &m_out;
    QTextStream &m_err;
};
