// The sign-in family of the service client: sign-in, sign-in by password
// hash, token renewal, sign-up and password reset. All are POSTs with form
// fields on the sign-in root, never answered from the caches and never sent
// with the session token as a cookie.

#include "service/MYRAPIAccessor.h"

#include "platform/DeviceProfile.h"
#include "service/MYRAPICallType.h"
#include "service/MYRLoginAPIResponse.h"
#include "service/MYRResetPasswordResponse.h"
#include "service/MYRServiceClientKeys.h"
#include "service/MYRSignUpAPIResponse.h"

#include <QDebug>

namespace {

// All sign-in calls share this form: no path parameters, fields as the form, never from cache, and
// always anonymous.
void postSignInCall(int type, const QVariantMap &fields, WJResponseClass responseClass,
                    MYRAPICallCompletion completion)
{
    MYRAPIAccessor::sharedInstance().postDataToAPIWithType(type, QVariantMap(), fields, responseClass,
                                                           /*tryCache*/ false, /*anonimous*/ true,
                                                           std::move(completion));
}

// Turns the raw call completion into an object completion through completeSignInCall.
void postSignInObjectCall(int type, const QVariantMap &fields, WJResponseClass responseClass,
                          MYRAPIObjectCompletion completion)
{
    postSignInCall(type, fields, responseClass, [completion](const std::shared_ptr<WJAPICall> &call) {
        MYRAPIAccessor::completeSignInCall(call, completion);
    });
}

// Takes the fields by value, so the caller's map is left unchanged while the two client keys are
// added.
QVariantMap withClientKeys(QVariantMap fields)
{
    fields.insert(QStringLiteral("public_key"), MYRServiceClientKeys::publicKey());
    fields.insert(QStringLiteral("private_key"), MYRServiceClientKeys::privateKey());
    return fields;
}

} // namespace

QString MYRAPIAccessor::deviceWord()
{
    return orvio::DeviceProfile::current().isTablet() ? QStringLiteral("iPad") : QStringLiteral("iPhone");
}

void MYRAPIAccessor::completeSignInCall(const std::shared_ptr<WJAPICall> &call,
                                        const MYRAPIObjectCompletion &completion)
{
    if (!completion)
        return;
    // The reply's own "success" is the caller's to read: a reply saying no is
    // still an answered call. A reply that is not one object is no answer.
    const std::shared_ptr<WJObject> reply = call->success() ? call->data().object() : nullptr;
    // A failed call, or a reply that decoded to no object, reports the accessor's own domain and
    // code, not the call's error.
    if (reply)
        completion(reply, WJError());
    else
        completion(nullptr,
                   WJError(QString::fromLatin1(kAccessorErrorDomain), kAccessorErrorCode, QString()));
}

void MYRAPIAccessor::loginWithUsername(const QString &username, const QString &password,
                                       MYRAPIObjectCompletion completion)
{
    // The username and password are sent as given, along with the device word, "iPad" or "iPhone".
    const QVariantMap fields{
        {QStringLiteral("username"), username},
        {QStringLiteral("password"), password},
        {QStringLiteral("device"), deviceWord()},
    };
    postSignInObjectCall(MYRCallLogin, fields, &MYRLoginAPIResponse::staticClass(), std::move(completion));
}

void MYRAPIAccessor::md5LoginWithUID(const QString &uid, const QString &passwordHash,
                                     MYRAPIObjectCompletion completion)
{
    const QVariantMap fields{
        {QStringLiteral("uid"), uid},
        {QStringLiteral("passwordHash"), passwordHash},
    };
    // Unlike the plain sign-in, this sends no device field.
    postSignInObjectCall(MYRCallMD5Login, fields, &MYRLoginAPIResponse::staticClass(), std::move(completion));
}

void MYRAPIAccessor::loginRenewWithToken(const QString &idToken, MYRAPIObjectCompletion completion)
{
    // Adds nothing to the raw renewal except the object-style completion.
    loginRenewCallWithToken(idToken, [completion](const std::shared_ptr<WJAPICall> &call) {
        completeSignInCall(call, completion);
    });
}

// For callers that need the raw call rather than only the decoded reply.
void MYRAPIAccessor::loginRenewCallWithToken(const QString &idToken, MYRAPICallCompletion completion)
{
    const QVariantMap fields{
        {QStringLiteral("idToken"), idToken},
        {QStringLiteral("device"), deviceWord()},
    };
    postSignInCall(MYRCallRenew, fields, &MYRLoginAPIResponse::staticClass(), std::move(completion));
}

void MYRAPIAccessor::signUpWithUsername(const QString &username, const QString &email,
                                        const QString &password, MYRAPIObjectCompletion completion)
{
    // Sign-up is the only one of these calls, besides password reset, that carries the client
    // keys.
    const QVariantMap fields = withClientKeys({
        {QStringLiteral("username"), username},
        {QStringLiteral("password"), password},
        {QStringLiteral("email"), email},
        {QStringLiteral("device"), deviceWord()},
    });
    postSignInObjectCall(MYRCallSignUp, fields, &MYRSignUpAPIResponse::staticClass(), std::move(completion));
}

void MYRAPIAccessor::resetPasswordForUsername(const QString &username, const QString &email,
                                              MYRAPIObjectCompletion completion)
{
    QVariantMap fields;
    // The username wins whenever it is non-null, even when empty. With both null, only the client
    // keys are sent.
    if (!username.isNull())
        fields.insert(QStringLiteral("username"), username);
    else if (!email.isNull())
        fields.insert(QStringLiteral("email"), email);
    postSignInCall(MYRCallForgotPassword, withClientKeys(fields), &MYRResetPasswordResponse::staticClass(),
                   [completion](const std::shared_ptr<WJAPICall> &call) {
                       // When the call succeeded and decoded to an object, its description is
                       // logged before the completion runs.
                       if (const std::shared_ptr<WJObject> reply =
                               call->success() ? call->data().object() : nullptr)
                           qInfo().noquote() << reply->description();
                       completeSignInCall(call, completion);
                   });
}
