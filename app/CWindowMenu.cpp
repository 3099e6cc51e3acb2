/*
 * Builds the menu afresh for a call, waits in it until it closes, then runs the function belonging
 * to the entry picked.
 */
#include "CWindowMenu.h"

#include <QMenu>

void CWindowMenu::Run(QWidget* parent, QPoint globalPosition, const Actions& actions) {
    QMenu menu(parent);
    menu.setObjectName(QStringLiteral("windowMenu"));
    // About, Scores, Report Card and All In One Tiles stay enabled without a check, so the caller
    // must set their functions: calling an empty std::function throws.
    QAction* about = menu.addAction(QStringLiteral("&About Texelscope..."));
    QAction* scores = menu.addAction(QStringLiteral("Scores..."));
    QAction* card = menu.addAction(QStringLiteral("Report &Card..."));
    QAction* tiles = menu.addAction(QStringLiteral("All In One &Tiles..."));
    QAction* identify = menu.addAction(QStringLiteral("&Identify..."));
    // An empty function converts to false and greys the entry, which then cannot be picked, so the
    // call further down does not meet an empty one.
    identify->setEnabled(static_cast<bool>(actions.identify));
    QAction* failures = menu.addAction(QStringLiteral("Shader &Messages..."));
    failures->setEnabled(static_cast<bool>(actions.shaderMessages));
    menu.addSeparator();
    QAction* saveResized = menu.addAction(QStringLiteral("Save &Resized..."));
    saveResized->setEnabled(static_cast<bool>(actions.saveResized));
    QAction* loadReference = menu.addAction(QStringLiteral("Load R&eference..."));
    loadReference->setEnabled(static_cast<bool>(actions.loadReference));
    QAction* rank = menu.addAction(QStringLiteral("Ra&nk..."));
    rank->setEnabled(static_cast<bool>(actions.rank));
    // exec returns null when the menu is closed without a choice; null matches none of the entries
    // and nothing runs.
    QAction* chosen = menu.exec(globalPosition);
    if (chosen == about) {
        actions.about();
    } else if (chosen == scores) {
        actions.scores();
    } else if (chosen == card) {
        actions.reportCard();
    } else if (chosen == tiles) {
        actions.tiles();
    } else if (chosen == identify) {
        actions.identify();
    } else if (chosen == failures) {
        actions.shaderMessages();
    } else if (chosen == saveResized) {
        actions.saveResized();
    } else if (chosen == loadReference) {
        actions.loadReference();
    } else if (chosen == rank) {
        actions.rank();
    }
}
