#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <utility>

class QUdpSocket;

// A multicast-DNS responder on loopback for the scanner. It answers each
// question for the Cast service as a responder answers a one-shot query
// (repeating the query's identifier and question), with one record set
// (PTR, SRV, TXT, A) per device, and can send a goodbye for a device to
// whoever asked last. A test can make it answer wrongly (without the
// identifier, with another one, to another question), answer from another
// address, or send answers nobody asked for.
class FakeMdnsResponder : public QObject
{
    Q_OBJECT

public:
    struct Device
    {
        QString id;
        QString name;
        quint16 port = 0;
    };

    // How the answers to a question are made.
    enum class Answer {
        AsAsked,       // the query's identifier and question repeated
        Unasked,       // identifier 0, no question: as if nobody had asked
        OtherId,       // the question repeated with another identifier
        OtherQuestion, // the identifier repeated with a question for another service
    };

    explicit FakeMdnsResponder(QObject *parent = nullptr);
    // Listens on 127.0.0.1; answers go from `answerFrom` when it is set
    // (another loopback address, e.g. 127.0.0.9).
    bool start(const QHostAddress &answerFrom = {});
    // Starts, and points the scanners made from now on at this responder
    // (ORVIO_CAST_MDNS_TARGET).
    bool startAsDiscoveryTarget();
    quint16 port() const;

    QList<Device> devices;
    Answer answer = Answer::AsAsked;
    // Devices put into one answer packet (at most 64: 256 records).
    int devicesPerPacket = 1;
    int questions = 0;

    // The answer packet for `devices` (ttl 0 = goodbye) to the query
    // `id` whose question is `question` (none: an unasked answer).
    static QByteArray answerPacket(const QList<Device> &devices, quint32 ttl, quint16 id = 0,
                                   const QByteArray &question = {});
    static QByteArray answerPacket(const Device &device, quint32 ttl, quint16 id = 0,
                                   const QByteArray &question = {})
    {
        return answerPacket(QList<Device>{device}, ttl, id, question);
    }
    void sendGoodbye(const QString &deviceId) { sendGoodbye(QStringList{deviceId}); }
    void sendGoodbye(const QStringList &deviceIds);
    // Answers `list` to the last question as asked, from the address the
    // responder listens on (whatever `answer` and `answerFrom` say).
    void answerLastQuestion(const QList<Device> &list);
    // Answers for `unasked` sent to whoever asked last with nobody asking
    // (identifier 0, no question), `devicesPerPacket` to a packet.
    void sendUnasked(const QList<Device> &unasked);
    // Every packet queued has been sent.
    bool idle() const { return m_outbox.isEmpty(); }

private:
    void onReadyRead();
    void queueAnswers(const QList<Device> &list, quint32 ttl, quint16 id, const QByteArray &question,
                      QUdpSocket *from = nullptr);
    void sendSome();

    QUdpSocket *m_socket = nullptr;
    QUdpSocket *m_answerSocket = nullptr;
    QHostAddress m_lastAsker;
    quint16 m_lastAskerPort = 0;
    quint16 m_lastId = 0;
    QByteArray m_lastQuestion;
    // Packets waiting, sent a batch per turn of the event loop so a scanner
    // in the same thread reads them before its socket's buffer overflows.
    QList<std::pair<QUdpSocket *, QByteArray>> m_outbox;
    QTimer m_sender;
};
