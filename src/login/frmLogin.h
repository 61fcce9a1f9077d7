#pragma once

#include <QDialog>

class Connection;
class CredentialStore;
class LoginRecords;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class Session;

// The connection screen: collects the server, the user name and the password, checks them,
// remembers the user (and, when asked, the password) and starts the connection attempt.
// Modeless, owned by the main window, deleted when it closes; each showing is a fresh load.
class frmLogin : public QDialog
{
    Q_OBJECT

public:
    frmLogin(Session &session, Connection &connection, LoginRecords &records, CredentialStore &credentials,
             QWidget *owner);

    static constexpr int ClientWidth = 264;
    static constexpr int ClientHeight = 156;

    // Procedures of the window.
    bool UserExists(const QString &name) const;
    void AddUser(const QString &name);
    void FillUserList();
    // Empties the text of the text boxes and/or the combo boxes, in control order.
    void ClearInputs(bool textBoxes, bool comboBoxes);
    // Every character an ASCII letter or digit; true for the empty text.
    static bool IsAlphaNumeric(const QString &text);

    // Hiding the window while it has the keyboard hands the keyboard to the window that owns it,
    // so the main window's shortcuts work at once after "Login" or "Cancel".
    void setVisible(bool visible) override;

    // Controls.
    QGroupBox *frmValues = nullptr;
    QLabel *lblServer = nullptr;
    QComboBox *cboServer = nullptr;
    QLabel *lblUsername = nullptr;
    QComboBox *cboUsernames = nullptr;
    QLabel *lblPassword = nullptr;
    QLineEdit *txtPassword = nullptr;
    QToolButton *imgDispose = nullptr;
    QCheckBox *chkSave = nullptr;
    // Under "Save Password" while no keyring can take passwords: why they cannot be saved. The
    // window grows to show it whole. Made when first needed.
    QLabel *lblKeyring = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnClear = nullptr;
    QPushButton *btnLogin = nullptr;

private:
    void buildControls();
    void Form_Load();

    void btnLogin_Click();
    void btnClear_Click();
    void btnCancel_Click();
    void imgDispose_Click();
    void cboUsernames_Change();
    void cboUsernames_Click();
    // The walk shared by Change and Click: the saved password of the user named in the box.
    void showSavedPassword(bool useStoredSpelling);

    // Adds a drop-down entry without touching the text of the box.
    void addUserEntry(const QString &name);
    void syncUserIndex();
    void setSaveChecked(bool checked);
    // Whether the password box holds the password that the settings file keeps for the user named
    // in the box (one left by an older client).
    bool showsFilePassword() const;
    // "Save Password" is offered while the keyring can take passwords; without one, only to keep
    // (or, unchecked, forget) a password that the settings file holds.
    void updateSaveOption();
    // Shows the keyring line with text, or hides it when text is empty, and sizes the window.
    void showKeyringNote(const QString &text);
    void credentialsReady();

    Session &m_session;
    Connection &m_connection;
    LoginRecords &m_records;
    CredentialStore &m_credentials;
};
