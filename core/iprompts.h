#pragma once

#include <QString>

#include <functional>

// The messages and questions the engine puts to the user. The windows, the
// command-line program and the tests each implement it; the engine never
// opens a window itself. Main thread only.
class IPrompts
{
public:
    enum MessageKind
    {
        mkWarning = 0,
        mkError = 1,
        mkInformation = 2,
        mkConfirmation = 3,
    };

    struct LoginAnswer
    {
        bool ok = false;
        QString userName;
        QString password;
        bool useCache = true;
    };

    virtual ~IPrompts() = default;

    // True when closed with OK. With ask, OK and Cancel are offered; else OK only.
    virtual bool ShowMessageBox(const QString& text, MessageKind kind, bool ask) = 0;
    // True when closed with OK; the text is changed only then.
    virtual bool ShowInputBox(const QString& caption, const QString& prompt, QString& text) = 0;
    // The login box; combo mode offers the stored profiles and "Use cached My Groups".
    virtual LoginAnswer ShowPasswordBox(const QString& caption, const QString& userName,
                                        const QString& password, bool plainMode) = 0;

    // The small progress window.
    virtual void ShowProgress(const QString& title, int count = 0) = 0;
    virtual void SetProgressStatus(const QString& text) = 0;
    virtual void SetProgressCaption(const QString& text) = 0;
    virtual void ResetProgressWindow() = 0;
    // Offers Cancel in the small progress window while the step it shows
    // can be called off: onCancel runs when the user takes it; an empty
    // function takes the offer back. Where nothing can be clicked (the
    // command line stops on a signal) the offer is ignored.
    virtual void SetProgressCancel(std::function<void()> onCancel) { static_cast<void>(onCancel); }
};
