#pragma once
// The bottom of the shell: the procedure trace and its log, the message box, and the error exit
// every procedure shares, which speaks through that box and is traced like any procedure.
#include "platform/PlatformError.h"
#include "platform/SqliteDb.h"
#include <QString>
#include <exception>

// ---- trace and log ----
extern QString gCurrentProcedure;
extern QString gLogStatus;

void traceProcedure(const QString &owner, const QString &procedure);
// A log that cannot be written is told once, and told again only after a line got through.
void addToLog(const QString &text);

// ---- messages ----
// Shows every message of the program; returns the code of the button pressed.
int MyMsgBox(const QString &prompt, int buttons, const QString &title);

// ---- the error exit ----
// The error exit every procedure shares: it builds
// "Error <n> (<description>) in procedure <proc> of Form <window>" (or "of Modulo <module>")
// and shows it through MyMsgBox (standard form) or the plain system box (plain form).
enum class OwnerKind { Form, Modulo };
enum class ErrorForm { Standard, Plain };

QString errorSentence(long number, const QString &description, const QString &procedure, const QString &owner,
                      OwnerKind kind);
void showErrorExit(const PlatformError &e, const QString &procedure, const QString &owner, OwnerKind kind,
                   ErrorForm form = ErrorForm::Standard);

// One procedure of a window or module: traces its entry and runs its body behind the error exit.
//   Procedure p("frmMain", "cmdBackup_Click");
//   p.run([&] { ... });
// Its error exit first closes every result set opened since the procedure began and still open
// (the shared one gRs, whose global the unwinding never reaches, or any other), then speaks: no
// read of the procedure holds the database while the message is up, nor after it. A result set
// opened before, by a procedure that called this one and goes on reading it, stays open.
class Procedure {
public:
    Procedure(QString owner, QString name, OwnerKind kind = OwnerKind::Form, ErrorForm form = ErrorForm::Standard,
              bool trace = true);

    // Runs the body; on an error shows the exit's message and returns false.
    template <class F>
    bool run(F &&body)
    {
        try {
            body();
            return true;
        } catch (const PlatformError &e) {
            report(e);
        } catch (const std::bad_alloc &) {
            report(PlatformError(7, QStringLiteral("Out of memory")));
        } catch (const std::exception &e) {
            report(PlatformError(ErrNo::InvalidProcedureCall, QString::fromUtf8(e.what())));
        }
        return false;
    }
    void report(const PlatformError &e) const;
    // What the error exit does before it speaks, for a procedure that tells a failure its own way.
    void closeResults() const;

private:
    QString m_owner;
    QString m_name;
    OwnerKind m_kind;
    ErrorForm m_form;
    Recordset::Serial m_mark; // the last result set opened before the procedure began
};

// While one lives, the error exits' messages wait, in order, instead of showing: for work that
// reads a result whose rows go on after a failing step (a list fill and the conversions of its
// cells), so that the read is closed before any of them shows. The outermost one shows them when
// it is told to, or when it ends. What is not an error exit's message shows at once.
class HeldErrorMessages {
public:
    HeldErrorMessages();
    ~HeldErrorMessages();
    HeldErrorMessages(const HeldErrorMessages &) = delete;
    HeldErrorMessages &operator=(const HeldErrorMessages &) = delete;

    // Holds no more: the messages held so far show now, unless an outer one still holds them.
    void release();

private:
    bool m_holding = true;
};

// Work that runs again and again, whose failures are one fault to the user (the start-up
// statements, the settings read at every activation): in one run only the first error exit
// speaks, and a failure told in an earlier run is not told again while it persists (the same
// number and description), until a run goes through without a failure. Runs may nest; an outer
// run hears what an inner one kept quiet.
class ToldOnce {
public:
    ToldOnce() = default;
    ToldOnce(const ToldOnce &) = delete;
    ToldOnce &operator=(const ToldOnce &) = delete;

    // Runs the body; true when no error exit fired in it. An error the body raises ends the run
    // and goes on to the caller.
    template <class F>
    bool run(F &&body)
    {
        const Run scope(*this);
        body();
        return !m_failedNow;
    }

private:
    friend class Procedure;
    class Run {
    public:
        explicit Run(ToldOnce &owner);
        ~Run();

    private:
        ToldOnce &m_owner;
        bool m_entered;
    };
    // Whether an error exit is to show the failure; every run it is in notes it.
    static bool tells(const PlatformError &e);
    bool note(const PlatformError &e);

    ToldOnce *m_outer = nullptr;
    bool m_running = false;
    bool m_failedNow = false;
    bool m_remembered = false;
    long m_number = 0;
    QString m_description;
};

// Runs a statement whose failure the procedure passes over (On Error Resume Next).
template <class F>
void ignoreErrors(F &&body) noexcept
{
    try {
        body();
    } catch (...) {
    }
}

// ---- for tests only ----
// The log's failure forgotten, as at the start of a run.
void resetLogForTests();
