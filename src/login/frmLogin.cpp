/*
 * Runs the connection dialog: it offers the remembered users, fills in the saved password of the
 * one named, and on Login checks the input, updates the records and the session and starts the
 * connection. Setting a text here runs more code: the user box leads to showSavedPassword() and
 * the password box to updateSaveOption(), except under a QSignalBlocker. The slots of SavedLogins
 * are the shared state; the walks over them start at slot 1, and a removed user leaves an emptied
 * slot behind. CredentialStore decides whether a password can be saved, and its ready signal
 * refreshes the dialog.
 */
#include "login/frmLogin.h"

#include "login/CredentialStore.h"
#include "login/LoginRecords.h"
#include "login/LoginResources.h"
#include "session/Connection.h"
#include "session/Rules.h"
#include "session/Session.h"
#include "ui/Dialogs.h"
#include "ui/Fonts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QToolButton>

namespace {
// The design layout's rows that the keyring line pushes down.
constexpr int FrameHeight = 150;
constexpr int ButtonsTop = 120;
// The keyring line: under "Save Password", as wide as the boxes above it.
constexpr int NoteLeft = 74;
constexpr int NoteTop = 118;
// The line ends at x = 248 like the boxes above it (74 + 174), which makes it 174 wide.
constexpr int NoteWidth = 248 - NoteLeft;
constexpr int NoteGap = 2;
} // namespace

frmLogin::frmLogin(Session &session, Connection &connection, LoginRecords &records, CredentialStore &credentials,
                   QWidget *owner)
    : QDialog(owner)
    , m_session(session)
    , m_connection(connection)
    , m_records(records)
    , m_credentials(credentials)
{
    setObjectName(QStringLiteral("frmLogin"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(tr("Connection Screen"));
    setWindowIcon(LoginResources::windowIcon());
    setFont(Fonts::pixelFont(QStringLiteral("Comic Sans MS"), 8.25));
    setFixedSize(ClientWidth, ClientHeight);
    // The controls must exist before the connections below, which use their pointers.
    buildControls();

    connect(btnLogin, &QPushButton::clicked, this, &frmLogin::btnLogin_Click);
    connect(btnClear, &QPushButton::clicked, this, &frmLogin::btnClear_Click);
    connect(btnCancel, &QPushButton::clicked, this, &frmLogin::btnCancel_Click);
    connect(imgDispose, &QToolButton::clicked, this, &frmLogin::imgDispose_Click);
    connect(cboUsernames, &QComboBox::editTextChanged, this, &frmLogin::cboUsernames_Change);
    connect(cboUsernames, &QComboBox::textActivated, this, &frmLogin::cboUsernames_Click);
    connect(&m_credentials, &CredentialStore::ready, this, &frmLogin::credentialsReady);
    // Without a keyring, whether "Save Password" is offered follows the password shown.
    connect(txtPassword, &QLineEdit::textChanged, this, &frmLogin::updateSaveOption);

    // Loaded after the connections are made, so that the texts set by the load already run the
    // Change handling.
    Form_Load();
    // Needed even after the load: if the password box stayed empty, textChanged never fired, and
    // the check box and the keyring line would not yet match the credential store.
    updateSaveOption();
    // Centred last, because the keyring line may just have made the window taller. A later change
    // of height keeps the top left corner where it is.
    if (const QScreen *screen = owner ? owner->screen() : this->screen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    cboServer->setFocus();
}

void frmLogin::buildControls()
{
    auto label = [this](const QString &name, const QString &text, const QRect &rect) {
        auto *l = new QLabel(text, frmValues);
        l->setObjectName(name);
        l->setGeometry(rect);
        return l;
    };
    auto combo = [this](const QString &name, const QRect &rect) {
        auto *box = new QComboBox(frmValues);
        box->setObjectName(name);
        box->setEditable(true);
        // Pressing Enter in the box must not add the typed text to the list; entries come from
        // addUserEntry() alone.
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setCompleter(nullptr); // the text is only what the user typed or chose
        box->setGeometry(rect);
        return box;
    };
    auto button = [this](const QString &name, const QString &text, const QRect &rect) {
        auto *b = new QPushButton(text, frmValues);
        b->setObjectName(name);
        b->setGeometry(rect);
        // In a dialog, an auto-default button becomes the default while it has the focus, so Clear
        // or Cancel would take that role from btnLogin.
        b->setAutoDefault(false);
        return b;
    };

    frmValues = new QGroupBox(tr("Connection Values:"), this);
    frmValues->setObjectName(QStringLiteral("frmValues"));
    frmValues->setGeometry(4, 2, 256, FrameHeight);

    lblServer = label(QStringLiteral("lblServer"), tr("Server:"), QRect(8, 22, 64, 20));
    cboServer = combo(QStringLiteral("cboServer"), QRect(74, 20, 174, 22));
    lblUsername = label(QStringLiteral("lblUsername"), tr("Username:"), QRect(8, 48, 64, 20));
    cboUsernames = combo(QStringLiteral("cboUsernames"), QRect(74, 46, 174, 22));
    lblPassword = label(QStringLiteral("lblPassword"), tr("Password:"), QRect(8, 74, 64, 20));

    txtPassword = new QLineEdit(frmValues);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPassword->setGeometry(74, 72, 136, 22);
    // Every character shows as "*", whatever the style's own mask character.
    txtPassword->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));

    imgDispose = new QToolButton(frmValues);
    imgDispose->setObjectName(QStringLiteral("imgDispose"));
    imgDispose->setGeometry(216, 67, 32, 32);
    imgDispose->setIcon(LoginResources::disposeIcon());
    imgDispose->setIconSize(QSize(32, 32));
    imgDispose->setAutoRaise(true);
    imgDispose->setFocusPolicy(Qt::NoFocus);
    imgDispose->setCursor(Qt::PointingHandCursor);
    imgDispose->setToolTip(tr("Remove User"));
    imgDispose->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0px; }"));

    chkSave = new QCheckBox(tr("Save Password"), frmValues);
    chkSave->setObjectName(QStringLiteral("chkSave"));
    chkSave->setGeometry(74, 98, 136, 20);

    btnCancel = button(QStringLiteral("btnCancel"), tr("Cancel"), QRect(8, ButtonsTop, 74, 24));
    btnClear = button(QStringLiteral("btnClear"), tr("Clear"), QRect(91, ButtonsTop, 74, 24));
    btnLogin = button(QStringLiteral("btnLogin"), tr("Login"), QRect(174, ButtonsTop, 74, 24));
    btnLogin->setDefault(true);

    // The captions name their boxes for screen readers; a combo box would otherwise be named
    // by the text it holds.
    lblServer->setBuddy(cboServer);
    lblUsername->setBuddy(cboUsernames);
    lblPassword->setBuddy(txtPassword);
    cboServer->setAccessibleName(tr("Server"));
    cboUsernames->setAccessibleName(tr("Username"));
    imgDispose->setAccessibleName(tr("Remove User"));

    // The order follows use, not layout: from the password straight to Login, and only then to the
    // check box above it.
    setTabOrder(cboServer, cboUsernames);
    setTabOrder(cboUsernames, txtPassword);
    setTabOrder(txtPassword, btnLogin);
    setTabOrder(btnLogin, chkSave);
    setTabOrder(chkSave, btnClear);
    setTabOrder(btnClear, btnCancel);
}

void frmLogin::setVisible(bool visible)
{
    // Read before the base call, since a hidden window is neither visible nor active. Without the
    // isActiveWindow() test, a dialog closed in the background would pull the keyboard away from
    // whatever window the user is working in.
    const bool handOver = !visible && isVisible() && isActiveWindow();
    QDialog::setVisible(visible);
    if (!handOver)
        return;
    if (QWidget *owner = parentWidget(); owner && owner->window()->isVisible())
        owner->window()->activateWindow();
}

void frmLogin::Form_Load()
{
    FillUserList();
    // Comes after FillUserList(), whose ClearInputs(true, true) would empty the server box again.
    cboServer->setEditText(QStringLiteral("Brisklore Beta Server"));
}

bool frmLogin::IsAlphaNumeric(const QString &text)
{
    return Rules::hasOnlyLettersAndDigits(text);
}

void frmLogin::ClearInputs(bool textBoxes, bool comboBoxes)
{
    // The combo boxes go first: emptying the user name runs showSavedPassword(), which may touch
    // the password box, and the clear() below then has the last word.
    if (comboBoxes) {
        cboServer->setEditText(QString());
        cboUsernames->setEditText(QString());
    }
    if (textBoxes)
        txtPassword->clear();
}

bool frmLogin::UserExists(const QString &name) const
{
    if (!m_records.hasSlotsBeyondZero())
        return false;
    return m_records.findUser(name) >= 0;
}

void frmLogin::addUserEntry(const QString &name)
{
    // An editable combo box puts the first entry added into its text; the text here is only
    // ever what was typed or set on purpose.
    const QSignalBlocker blocker(cboUsernames);
    const QString text = cboUsernames->currentText();
    cboUsernames->addItem(name);
    cboUsernames->setEditText(text);
    syncUserIndex();
}

void frmLogin::syncUserIndex()
{
    // The current entry follows a text that names an entry, so that the arrow keys go on from
    // the user shown. Any other text leaves the entry as it was (moving it would rewrite the text).
    const QSignalBlocker blocker(cboUsernames);
    // The whole text must match, case included: "anna" does not select the entry "Anna".
    const int index = cboUsernames->findText(cboUsernames->currentText(), Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (index >= 0 && index != cboUsernames->currentIndex())
        cboUsernames->setCurrentIndex(index);
}

// Makes no check for duplicates, so callers ask UserExists() first, as btnLogin_Click() does. The
// new slot starts without a password; the login fills it in when the password is to be saved.
void frmLogin::AddUser(const QString &name)
{
    addUserEntry(name);
    m_records.SavedLogins.append(SavedLogin{name, QString()});
}

// Rebuilds the drop-down list from the slots and shows the last user, with the saved password if
// there is one. With no slots beyond zero it returns before touching any box.
void frmLogin::FillUserList()
{
    if (!m_records.hasSlotsBeyondZero())
        return;
    ClearInputs(true, true);
    {
        // Clearing an editable combo box also changes its text, which would run the Change
        // handling in the middle of the rebuild.
        const QSignalBlocker blocker(cboUsernames);
        const QString text = cboUsernames->currentText();
        cboUsernames->clear();
        cboUsernames->setEditText(text);
    }
    // Work on a copy: setting the text runs the Change behaviour, which only reads the slots.
    const QList<SavedLogin> slots = m_records.SavedLogins;
    for (qsizetype slot = 1; slot < slots.size(); ++slot) {
        const SavedLogin &login = slots.at(slot);
        // imgDispose_Click() empties a slot instead of taking it out of the list, so blank names
        // are expected here.
        if (login.User.isEmpty())
            continue;
        addUserEntry(login.User);
        if (LoginRecords::sameName(login.User, m_records.LastUser)) {
            // This runs cboUsernames_Change() at once when the text changes, so the password may
            // already be filled in when the lines below set it from the copy.
            cboUsernames->setEditText(login.User);
            syncUserIndex();
            if (!login.Password.isEmpty()) {
                txtPassword->setText(login.Password);
                setSaveChecked(true);
            } else {
                setSaveChecked(false);
            }
        }
    }
}

// Fills the password box and the check box for the user named. With useStoredSpelling the name is
// rewritten as the slot spells it: if sameName() accepts "anna" for the slot "Anna", setEditText()
// makes it "Anna" and so starts a second, nested walk. In that one the spelling already agrees, so
// the nesting ends there, and the outer walk carries on with the same result.
void frmLogin::showSavedPassword(bool useStoredSpelling)
{
    if (!m_records.hasSlotsBeyondZero())
        return;
    // Cleared before the search, so that one user's password never stays beside another's name.
    // For a name without a slot the box stays empty, while the check mark is kept as long as
    // saving is offered.
    ClearInputs(true, false);
    for (qsizetype slot = 1; slot < m_records.SavedLogins.size(); ++slot) {
        // Read the slot afresh each time: setting the text below runs this walk again.
        const SavedLogin login = m_records.SavedLogins.at(slot);
        if (!LoginRecords::sameName(cboUsernames->currentText(), login.User))
            continue;
        if (useStoredSpelling && cboUsernames->currentText() != login.User)
            cboUsernames->setEditText(login.User);
        syncUserIndex();
        if (!login.Password.isEmpty()) {
            txtPassword->setText(login.Password);
            setSaveChecked(true);
            return;
        }
        // A match without a password does not end the walk: a later slot that matches the name can
        // still supply one.
        setSaveChecked(false);
    }
}

void frmLogin::cboUsernames_Change()
{
    showSavedPassword(true);
}

void frmLogin::cboUsernames_Click()
{
    // Choosing the entry already shown changes no text, so only this signal arrives; the saved
    // password then replaces whatever was typed. The chosen name is left as it is.
    showSavedPassword(false);
}

void frmLogin::setSaveChecked(bool checked)
{
    // A check mark is refused when neither the keyring nor the settings file could hold the
    // password. showsFilePassword() looks at the password box, so callers set its text before they
    // call this with true.
    chkSave->setChecked(checked && (m_credentials.canSave() || showsFilePassword()));
}

bool frmLogin::showsFilePassword() const
{
    const QString kept = m_records.filePassword(cboUsernames->currentText());
    // An empty kept text means that the file has no password for this user; without the first test
    // an empty password box would count as a match.
    return !kept.isEmpty() && txtPassword->text() == kept;
}

void frmLogin::updateSaveOption()
{
    const bool canSave = m_credentials.canSave();
    const bool offered = canSave || showsFilePassword();
    chkSave->setEnabled(offered);
    // Disabling alone would leave the mark set, and btnLogin_Click() reads the mark without asking
    // whether the box is enabled.
    if (!offered)
        chkSave->setChecked(false);
    // The line depends on the keyring alone: it also shows while the check box is enabled just for
    // a password from the file.
    showKeyringNote(canSave ? QString() : m_credentials.unavailableReason());
}

void frmLogin::showKeyringNote(const QString &text)
{
    if (!lblKeyring) {
        if (text.isEmpty())
            return;
        lblKeyring = new QLabel(frmValues);
        lblKeyring->setObjectName(QStringLiteral("lblKeyring"));
        lblKeyring->setTextFormat(Qt::PlainText);
        lblKeyring->setWordWrap(true);
        lblKeyring->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    // updateSaveOption() calls this at every change of the password, so an unchanged line must not
    // cause a new layout. isHidden() is used because isVisible() is also false for a label whose
    // dialog is not shown yet.
    if (text == lblKeyring->text() && lblKeyring->isHidden() == text.isEmpty())
        return;
    lblKeyring->setText(text);
    lblKeyring->setVisible(!text.isEmpty());
    chkSave->setAccessibleDescription(text);
    // The buttons, the frame and the window grow down by the line's height, whatever the font
    // makes of it.
    const int height = text.isEmpty() ? 0 : lblKeyring->heightForWidth(NoteWidth);
    // Everything is placed from the design constants, not from the current positions, so repeated
    // calls do not add up. With a text 30 pixels high, extra is 32: the buttons move to 152, the
    // frame becomes 182 high and the window 188. With no text they return to 120, 150 and 156.
    const int extra = text.isEmpty() ? 0 : height + NoteGap;
    lblKeyring->setGeometry(NoteLeft, NoteTop, NoteWidth, height);
    for (QPushButton *b : {btnCancel, btnClear, btnLogin})
        b->move(b->x(), ButtonsTop + extra);
    frmValues->resize(frmValues->width(), FrameHeight + extra);
    setFixedSize(ClientWidth, ClientHeight + extra);
}

void frmLogin::credentialsReady()
{
    updateSaveOption();
    // Passwords read from the keyring after the window opened: show the one of the user named
    // in the box, unless a password has been typed meanwhile.
    if (txtPassword->text().isEmpty())
        showSavedPassword(false);
}

void frmLogin::btnLogin_Click()
{
    const QString server = cboServer->currentText();
    const QString user = cboUsernames->currentText();
    const QString password = txtPassword->text();
    // The first failed check shows its message and returns with the dialog open and the input
    // kept; records and session change only after all three checks.
    if (server.isEmpty()) {
        Dialogs::message(this, tr("No server has been selected"), tr("Server Needed"),
                         QMessageBox::Warning);
        return;
    }
    if (password.size() < Rules::MinimumNameLength || user.size() < Rules::MinimumNameLength) {
        Dialogs::message(this, tr("Username & Password must contain 4 or more characters"),
                         tr("Invalid Character Length"), QMessageBox::Warning);
        return;
    }
    // An empty text would pass this test, so the length check has to come first. DecodeLoginList()
    // drops users with other characters, so a name let through here would be lost at the next
    // start.
    if (!IsAlphaNumeric(password) || !IsAlphaNumeric(user)) {
        Dialogs::message(this, tr("Username & Password must contain alpha-numeric characters ONLY"),
                         tr("Invalid Characters"), QMessageBox::Warning);
        return;
    }

    if (!UserExists(user))
        AddUser(user);
    // Taken after AddUser(), because its append can move the list's storage and leave an earlier
    // reference dangling. The index is used unchecked and relies on the user having a slot by now.
    SavedLogin &login = m_records.SavedLogins[m_records.findUser(user)];
    // The session and LastUser get the slot's spelling, which can differ from the text in the box.
    m_session.UserName = login.User;
    m_session.UserPassword = password;
    m_records.LastUser = m_session.UserName;
    if (m_credentials.canSave()) {
        // Logging in with the box unchecked also removes a password saved earlier for this user.
        login.Password = chkSave->isChecked() ? password : QString();
        m_records.settlePassword(login.User);
        if (!chkSave->isChecked())
            m_records.forgetFilePassword(login.User);
    } else if (!m_records.filePassword(login.User).isEmpty()
               && (!chkSave->isChecked() || password != m_records.filePassword(login.User))) {
        // Without a keyring no password can be saved: the one an older client left in the file
        // stays only while it is used with "Save Password" checked. Unchecked, or replaced by
        // another, it is forgotten, and the next save leaves it out of the file.
        login.Password.clear();
        m_records.forgetFilePassword(login.User);
    }

    m_connection.Start();
    close();
}

void frmLogin::btnClear_Click()
{
    // The server box is emptied too, so btnLogin_Click() refuses until a server is entered again.
    // The saved users are not touched.
    ClearInputs(true, true);
}

void frmLogin::btnCancel_Click()
{
    close();
}

void frmLogin::imgDispose_Click()
{
    const QString name = cboUsernames->currentText();
    if (!m_records.hasSlotsBeyondZero() || name.isEmpty())
        return;
    if (!Dialogs::question(this, tr("Remove User: %1?").arg(name), tr("Remove User")))
        return;
    // Looked up after the answer, so that the index cannot go stale while the question is open.
    const qsizetype slot = m_records.findUser(name);
    if (slot >= 0) {
        SavedLogin &login = m_records.SavedLogins[slot];
        if (LoginRecords::sameName(m_records.LastUser, login.User))
            m_records.LastUser.clear();
        m_records.forgetFilePassword(login.User);
        // The name is cleared only after the two steps above, which need it. The slot itself
        // stays, so the other slots keep their indices; EncodeLoginList() leaves the blank one out
        // of the file.
        login.User.clear();
        login.Password.clear();
    }
    ClearInputs(true, true);
    // If another user was removed, LastUser is shown again with the saved password; if it was the
    // last user, the name and password boxes stay empty.
    FillUserList();
}
