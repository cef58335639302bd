// Stands in for the desktop's viewer of documents: receives the addresses the program
// hands to the desktop, while it lives.
#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

class ViewerStandIn : public QObject {
    Q_OBJECT
public:
    ViewerStandIn();
    ~ViewerStandIn() override;
    QList<QUrl> Opened;
public slots:
    void open(const QUrl& url) { Opened << url; }
};
