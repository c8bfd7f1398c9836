// The command tree panel built from the script item catalogue.
#include "app/language/cmdtreeform.h"

#include "app/common/constants.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <QTreeWidget>

#include "app/common/cp1252.h"
#include "language/language.h"
#include "language/rule.h"

namespace {

constexpr int ItemRole = Qt::UserRole + 1;
constexpr int MaxSubgroupLength = 50;

// Nodes sort by text ignoring case the way the platform compares texts; equal
// texts keep a stable order by their exact spelling.
class TCmdTreeNode : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem &other) const override
    {
        const QString a = text(0), b = other.text(0);
        const int byLocale = QString::localeAwareCompare(a.toLower(), b.toLower());
        return byLocale != 0 ? byLocale < 0 : a < b;
    }
};

QString toUnicode(const std::string &text) { return Cp1252ToUnicode(text); }

} // namespace

TCmdTreeForm::TCmdTreeForm(const TLanguage &language, QWidget *parent)
    : QDockWidget(QStringLiteral("Script commands"), parent), FLanguage(language)
{
    setObjectName(QLatin1String(SettingsKey::CmdTreePanel));
    CmdTree = new QTreeWidget(this);
    CmdTree->setObjectName(QStringLiteral("CmdTree"));
    CmdTree->setHeaderHidden(true);
    CmdTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    CmdTree->setIndentation(19);
    CmdTree->setFont(QFont(QStringLiteral("Courier New"), 9));
    CmdTree->setSortingEnabled(true);
    CmdTree->sortByColumn(0, Qt::AscendingOrder);
    CmdTree->setMouseTracking(true);
    CmdTree->viewport()->installEventFilter(this);
    setWidget(CmdTree);
    connect(CmdTree, &QTreeWidget::itemDoubleClicked, this, [this] { CmdTreeDblClick(); });
}

const TBaseScriptItem *TCmdTreeForm::itemOf(const QTreeWidgetItem *node)
{
    if (!node)
        return nullptr;
    return reinterpret_cast<const TBaseScriptItem *>(node->data(0, ItemRole).value<quintptr>());
}

QString TCmdTreeForm::hintFor(const QTreeWidgetItem *node)
{
    if (!node)
        return {};
    if (const TBaseScriptItem *item = itemOf(node))
        return toUnicode(item->sShortDescription);
    return node->text(0);
}

QString TCmdTreeForm::syntaxHintFor(const QTreeWidgetItem *node)
{
    if (!node)
        return {};
    if (const TBaseScriptItem *item = itemOf(node))
        return toUnicode(item->sShortSyntaxHint);
    return node->text(0);
}

// Walks the catalogue once: commands go into the tree (their key words are
// compared exact-case for doubles), parameters onto the parameter help page.
QStringList TCmdTreeForm::buildCommandTree()
{
    CmdTree->setUpdatesEnabled(false);
    QStringList seen;
    QStringList doubles;
    const TScriptItemList &catalogue = FLanguage.ScriptItems();
    for (int i = 0; i < catalogue.Count(); ++i) {
        const TBaseScriptItem *item = catalogue.GetItems(i);
        if (dynamic_cast<const TCommandItem *>(item)) {
            const QString keyword = item->SyntaxRule ? toUnicode(item->SyntaxRule->FValue) : QString();
            for (const QString &earlier : std::as_const(seen))
                if (earlier == keyword)
                    doubles.append(keyword);
            seen.append(keyword);
            AddScriptItem(item);
        } else if (const auto *parameter = dynamic_cast<const TParameterItem *>(item)) {
            ParameterHelp.add(*parameter);
        }
    }
    CmdTree->setUpdatesEnabled(true);
    return doubles;
}

QString TCmdTreeForm::doublesReport(const QStringList &doubles)
{
    QString report = QStringLiteral("\r\nCommands double declared:\r\n") + QString(20, QLatin1Char(' ')) +
                     QStringLiteral("\r\n");
    for (const QString &keyword : doubles)
        report += keyword + QStringLiteral("\r\n");
    return report;
}

// The first node anywhere in the tree (depth first) with exactly that text.
QTreeWidgetItem *TCmdTreeForm::findNode(const QString &text) const
{
    const QList<QTreeWidgetItem *> found =
        CmdTree->findItems(text, Qt::MatchExactly | Qt::MatchCaseSensitive | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// A command without a group goes under "Commands" (the catalogue item keeps
// its empty group); "Group\Subgroup" puts the command one level deeper under
// the last child of that subgroup name.
void TCmdTreeForm::AddScriptItem(const TBaseScriptItem *item)
{
    if (item->sCommandGroup == "-")
        return;
    const QString group = item->sCommandGroup.empty() ? QStringLiteral("Commands") : toUnicode(item->sCommandGroup);
    const int backslash = group.indexOf(QLatin1Char('\\'));
    const QString top = backslash < 0 ? group : group.left(backslash);
    QTreeWidgetItem *node = findNode(top);
    if (!node) {
        node = new TCmdTreeNode(QStringList{top});
        CmdTree->addTopLevelItem(node);
        CmdTree->sortItems(0, Qt::AscendingOrder);
    }
    if (backslash >= 0) {
        const QString subgroup = group.mid(backslash + 1, MaxSubgroupLength);
        QTreeWidgetItem *child = nullptr;
        for (int i = node->childCount() - 1; i >= 0 && !child; --i)
            if (node->child(i)->text(0) == subgroup)
                child = node->child(i);
        if (!child)
            child = new TCmdTreeNode(node, QStringList{subgroup});
        node = child;
    }
    auto *leaf = new TCmdTreeNode(node, QStringList{toUnicode(item->sName)});
    leaf->setData(0, ItemRole, QVariant::fromValue(reinterpret_cast<quintptr>(item)));
}

QString TCmdTreeForm::GetHelpURL() const
{
    const TBaseScriptItem *item = itemOf(CmdTree->currentItem());
    return item ? toUnicode(item->sUrlHelp) : QString();
}

void TCmdTreeForm::CmdTreeDblClick()
{
    if (FDebugging)
        return;
    if (const TBaseScriptItem *item = itemOf(CmdTree->currentItem()))
        emit commandActivated(item);
}

// While syntax hints are on, the node under the mouse shows its hint; over no node the hint goes.
bool TCmdTreeForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == CmdTree->viewport() && (event->type() == QEvent::MouseMove || event->type() == QEvent::ToolTip)) {
        if (event->type() == QEvent::ToolTip)
            return true; // the tree shows no tool tips of its own
        if (FSyntaxHints) {
            const auto *move = static_cast<QMouseEvent *>(event);
            const QTreeWidgetItem *node = CmdTree->itemAt(move->position().toPoint());
            if (node)
                QToolTip::showText(move->globalPosition().toPoint(), hintFor(node), CmdTree->viewport());
            else
                QToolTip::hideText();
        }
    }
    return QDockWidget::eventFilter(watched, event);
}
