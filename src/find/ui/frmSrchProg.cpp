/*
 * Shows the progress box of one search: a 0 to 100 bar with its percentage in bold and a Cancel
 * button, centred when built. Cancel and the close box only set a flag, which the search reads
 * through srchCancelled(). The box stays up until the search closes it.
 */
#include "find/ui/frmSrchProg.h"

#include "widgets/ui/WindowPlacement.h"

#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace norvo {

frmSrchProg::frmSrchProg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSrchProg"));
    setWindowTitle(QStringLiteral("Search Progress"));
    auto* layout = new QVBoxLayout(this);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("picProg"));
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_bar->setFormat(QStringLiteral("%p%"));
    m_bar->setTextVisible(true);
    m_bar->setAlignment(Qt::AlignCenter);
    QFont bold = m_bar->font();
    bold.setBold(true);
    m_bar->setFont(bold);
    m_bar->setStyleSheet(
        QStringLiteral("QProgressBar { color: white; background: #404040; border: 1px solid gray; }"
                       "QProgressBar::chunk { background: blue; }"));
    m_bar->setMinimumWidth(280);
    layout->addWidget(m_bar);
    m_cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    layout->addWidget(m_cmdCancel, 0, Qt::AlignHCenter);
    connect(m_cmdCancel, &QPushButton::clicked, this, [this] { m_cancelled = true; });
    adjustSize();
    CentreWindow(this);
}

void frmSrchProg::ShowProgress(int percent)
{
    // Out-of-range values are clamped: 120 shows 100% and -5 shows 0%.
    m_bar->setValue(std::clamp(percent, 0, 100));
}

int frmSrchProg::percent() const
{
    return m_bar->value();
}

void frmSrchProg::reject()
{
    // The close box cancels as the button does; the search closes the box itself.
    m_cancelled = true;
}

} // namespace norvo
