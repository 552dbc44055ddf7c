#pragma once

#include "session/tprofilestore.h"

#include <QDialog>
#include <QStringList>

class IPrompts;
class QCheckBox;
class QLineEdit;
class QListWidget;

// The profile editor: the stored sign-in profiles (user name and password)
// in a list, with Add, Edit, Delete and Select. Every close writes the list
// back to the store, so changes persist even without "Select"; freeing the
// editor without closing it writes nothing. Created for one use. Main thread.
class TfrmMSNProfiles : public QDialog
{
    Q_OBJECT
public:
    TfrmMSNProfiles(QWidget* owner, TProfileStore& store, IPrompts& prompts);

    void LoadProfiles();
    void SaveProfiles();
    void GetProfileLists(QStringList& userNames, QStringList& passwords) const;
    // The profile chosen with "Select"; empty before.
    TProfile GetSelectedProfile() const { return m_selected; }

    void done(int result) override;

    void btAddProfileClick();
    void btEditProfileClick();
    void btDeleteProfileClick();
    void btSelectClick();

private:
    void BuildWindow();
    void lbProfileClick();
    void cbShowPasswordClick(bool checked);
    void HighlightLine(int line);

    TProfileStore& m_store;
    IPrompts& m_prompts;
    QStringList m_userNames;
    QStringList m_passwords;
    TProfile m_selected;

    QListWidget* m_lbProfile = nullptr;
    QLineEdit* m_txtUserName = nullptr;
    QLineEdit* m_txtPassword = nullptr;
    QCheckBox* m_cbShowPassword = nullptr;
};
