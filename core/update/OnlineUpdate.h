#pragma once

#include "net/HttpClient.h"
#include "settings/ProgramHome.h"

#include <QString>

// Fetches the maker's updater ([Update] Url) and its detached signature (the same address and
// ".sig"), checks the signature, and only then makes the updater executable, puts it in the program
// folder under the address's file name and starts it. Nothing unchecked is made executable or
// started, and an attempt that fails leaves the updater of an earlier update as it was.
class OnlineUpdate {
public:
    enum class Mode { Start, CheckOnly };
    enum class Outcome {
        Started,
        Checked,
        NoAddress,    // [Update] Url is empty
        Refused,      // an address or key that is not taken
        NetworkError, // the updater did not arrive whole
        Unsigned,     // no signature came
        BadSignature, // a signature that is not one, or not the key's over these bytes
        NotInstalled,
        NotStarted,
    };
    struct Result {
        Outcome outcome = Outcome::NoAddress;
        QString message; // for the seller
        QString file;    // where the updater is (or would be) in the program folder
        qint64 bytes = 0;

        bool ok() const { return outcome == Outcome::Started || outcome == Outcome::Checked; }
    };

    explicit OnlineUpdate(ProgramHome home) : m_home(std::move(home)) {}

    // Follows the updater's download (not the signature's).
    void setProgress(HttpClient::Progress progress) { m_progress = std::move(progress); }

    Result run(Mode mode) const;

private:
    ProgramHome m_home;
    HttpClient::Progress m_progress;
};
