#pragma once
// "Customize Tool Bar": which tools a toolbar shows, and in what order. One band at a time is
// edited (cboBand chooses it); every band's choice is kept until OK, and Cancel drops them all.
// A tick shows a tool; "Move Up" and "Move Down" put the selected tool elsewhere. A bar keeps
// at least one tool: while the shown band has none ticked, OK and the band choice are off.

#include <QDialog>
#include <QHash>
#include <QList>
#include <QPair>
#include <QStringList>

class QComboBox;
class QListWidget;
class QPushButton;

namespace norvo {

class frmToolBarTools : public QDialog
{
    Q_OBJECT

public:
    struct Band
    {
        QString name;
        QString caption;
        QList<QPair<QString, QString>> tools; // every tool it can show: name, caption
        QStringList shown;                    // the tools it shows now, in order
    };

    // `current` is the band to start with (the first when unknown).
    frmToolBarTools(QList<Band> bands, const QString& current, QWidget* parent = nullptr);

    // The band's shown tools as chosen, in order.
    QStringList shownTools(const QString& band) const;
    QString currentBand() const;

    void accept() override;

private:
    void showBand(int index);
    void keepBand();
    void move(int step);
    void updateButtons();

    QList<Band> m_bands;
    // The working order of each band's tools and which are ticked.
    QHash<QString, QList<QPair<QString, bool>>> m_choice;
    int m_shownBand = -1;
    QComboBox* m_band = nullptr;
    QListWidget* m_list = nullptr;
    QPushButton* m_up = nullptr;
    QPushButton* m_down = nullptr;
    QPushButton* m_ok = nullptr;
};

} // namespace norvo
