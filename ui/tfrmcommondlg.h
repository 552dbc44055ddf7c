#pragma once

#include "core/iprompts.h"

#include <QDialog>
#include <QList>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class TProfileStore;

// The one modal dialog behind every message of the program's windows, with
// three pages: a message box of four kinds, an input box, and the login box.
// The login page reads the stored profiles and the "use cached groups" choice
// when the dialog is created and writes that choice back on every close.
// Created for one use. Main thread.
class TfrmCommonDlg : public QDialog
{
    Q_OBJECT
public:
    enum Page
    {
        pgMessageBox = 0,
        pgPasswordBox = 1,
        pgInputBox = 2,
    };

    // The store is needed by the login page only; prompts serve the profile
    // editor that its "Profiles" button opens.
    TfrmCommonDlg(QWidget* owner, TProfileStore* store = nullptr, IPrompts* prompts = nullptr);

    void PrepareMessageBox(const QString& text, IPrompts::MessageKind kind, bool ask);
    // The message box with a button for each choice beside the centred OK.
    void PrepareChoiceBox(const QString& text, IPrompts::MessageKind kind,
                          const QStringList& choices);
    void PrepareInputBox(const QString& caption, const QString& prompt, const QString& text);
    void PreparePasswordBox(const QString& caption, const QString& userName,
                            const QString& password, bool plainMode);

    Page CurrentPage() const;
    QString InputText() const;
    // The index of the choice that closed the box, or -1.
    int Choice() const;
    // The login page's answers, whatever button closed it.
    IPrompts::LoginAnswer LoginAnswer() const;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* BuildMessagePage();
    QWidget* BuildPasswordPage();
    QWidget* BuildInputPage();
    void BuildButtons();
    void LoadProfiles();
    void FillUserNameList();
    void ShowButtons(bool ask, bool profiles);
    void FocusFirstField();
    void txtUserNameChange(int index);
    void btProfilesClick();

    TProfileStore* m_store;
    IPrompts* m_prompts;
    QStringList m_userNames;
    QStringList m_passwords;
    bool m_plainMode = false;

    QStackedWidget* m_nbCommonDlg = nullptr;
    QLabel* m_imgKind[4] = {};
    QLabel* m_lbMessageBoxLabel = nullptr;
    QLabel* m_lbInputBoxLabel = nullptr;
    QLineEdit* m_txtInputEdit = nullptr;
    QComboBox* m_txtUserName = nullptr;
    QLineEdit* m_txtUserNamePlain = nullptr;
    QLineEdit* m_txtPassword = nullptr;
    QCheckBox* m_cbUseCachedMyGroups = nullptr;
    QPushButton* m_btOk = nullptr;
    QPushButton* m_btCenterOk = nullptr;
    QPushButton* m_btProfiles = nullptr;
    QPushButton* m_btCancel = nullptr;
    QHBoxLayout* m_buttonRow = nullptr;
    QList<QPushButton*> m_btChoices;
};

// The message box: true when closed with OK. With ask, OK and Cancel are
// offered; otherwise one centred OK.
bool ShowMessageBox(QWidget* owner, const QString& text, IPrompts::MessageKind kind, bool ask);
// The message box with choices: the index of the one taken, or -1 for OK.
int ShowChoiceBox(QWidget* owner, const QString& text, IPrompts::MessageKind kind,
                  const QStringList& choices);
// The input box: true when closed with OK, and only then is the text changed.
bool ShowInputBox(QWidget* owner, const QString& caption, const QString& prompt, QString& text);
// The login box in combo mode (stored profiles, "Profiles", "Use cached My
// Groups") or plain mode (one edit for the user name).
IPrompts::LoginAnswer ShowPasswordBox(QWidget* owner, TProfileStore& store, IPrompts& prompts,
                                      const QString& caption, const QString& userName,
                                      const QString& password, bool plainMode);
