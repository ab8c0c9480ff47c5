/*
 * Builds the link-parameter dialog: one box of at most four digits for each parameter, then OK and
 * Cancel. Digits are enforced twice. A key filter beeps at any other typed character, and one
 * validator shared by every box also catches pasted text. load fills the boxes and records the
 * section count that onOk checks against, and values reads the boxes back.
 */
#include "styles/ui/prStyles.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace norvo {

// The beeper defaults to the system beep. setBeeper replaces it, so each refusal can be counted.
prStyles::prStyles(QWidget* parent) : QDialog(parent), m_beep([] { QApplication::beep(); })
{
    setObjectName(QStringLiteral("prStyles"));
    setWindowTitle(QStringLiteral("Style Properties"));
    setModal(true);
    auto* frame = new QGroupBox(QStringLiteral(" Norvo! Link Parameters"), this);
    frame->setObjectName(QStringLiteral("fraLink"));
    auto* grid = new QGridLayout(frame);
    grid->addWidget(new QLabel(QStringLiteral("Use Section Number:"), frame), 0, 0);
    const char* captions[kLinkParameterCount] = {"Bookmark Titles or Filenames", "For URL's",
                                                 "Bookmark  or Note Descriptions ", "File Contents",
                                                 "DownLoad URL"};
    // Pasted text is held to digits as well.
    auto* digits =
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    // Row 0 holds the heading, so parameter n sits in row n + 1, with its box in column 0 and its
    // caption beside it.
    for (int n = 0; n < kLinkParameterCount; ++n) {
        auto* box = new QLineEdit(frame);
        box->setObjectName(QStringLiteral("txtLn_%1").arg(n));
        // Four digits cap a typed value at 9999.
        box->setMaxLength(4);
        box->setFixedWidth(48);
        box->setValidator(digits);
        // The dialog sees each key press before the box does; see eventFilter.
        box->installEventFilter(this);
        auto* label = new QLabel(QString::fromLatin1(captions[n]), frame);
        label->setObjectName(QStringLiteral("lblLn_%1").arg(n));
        label->setBuddy(box);
        grid->addWidget(box, n + 1, 0);
        grid->addWidget(label, n + 1, 1);
        m_boxes[static_cast<size_t>(n)] = box;
    }
    m_ok = new QPushButton(QStringLiteral("&OK"), this);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    // As the default button, OK is run by Enter in any box.
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);
    // The dialog keeps the size its layout asks for and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(m_ok, &QPushButton::clicked, this, &prStyles::onOk);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void prStyles::load(const LinkParameters& values, int sectionCount)
{
    // onOk checks against this count. Before load is called it is 0, so any non-zero value is
    // refused.
    m_sectionCount = sectionCount;
    for (int n = 0; n < kLinkParameterCount; ++n)
        box(n)->setText(QString::number(values[static_cast<size_t>(n)]));
}

LinkParameters prStyles::values() const
{
    LinkParameters values{};
    for (int n = 0; n < kLinkParameterCount; ++n)
        values[static_cast<size_t>(n)] = box(n)->text().toInt();
    return values;
}

bool prStyles::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Keys that type a character must type a digit; editing and moving keys pass.
        const bool typesCharacter = !text.isEmpty() && text.at(0).isPrint();
        // Ctrl and Alt combinations pass. Any other printable text must be exactly one digit, so a
        // multi-character text is refused too. Returning true swallows the key before the box sees
        // it.
        if (typesCharacter && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
            !(text.size() == 1 && text.at(0) >= '0' && text.at(0) <= '9')) {
            m_beep();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void prStyles::onOk()
{
    for (int n = 0; n < kLinkParameterCount; ++n) {
        // An empty box counts as 0 and always passes. With 3 sections, a box holding 4 beeps and
        // keeps the dialog open.
        if (box(n)->text().toInt() > m_sectionCount) {
            m_beep();
            box(0)->setFocus();
            return;
        }
    }
    accept();
}

} // namespace norvo
