/*
 * Answers the "initializeApp" request on the cloud core channel: it checks the project options,
 * remembers them and replies with the app's name and project id. Nothing is contacted here. Each
 * path through the handler gives exactly one reply, and the remembered state changes only after
 * every check has passed.
 */
#include "cloud_core.h"

#include <QCborMap>
#include <lumeron/channels.h>

namespace cloudcore {

namespace {
const char* const kOptionKeys[] = {"apiKey",    "appId",      "messagingSenderId",
                                   "projectId", "authDomain", "storageBucket"};

struct State {
    bool initialised = false;
    QCborMap options;
};
}  // namespace

void registerWithRegistrar(lumeron::Registrar& registrar) {
    // One state for each registration, kept alive by the handler that captures it.
    auto state = std::make_shared<State>();
    lumeron::MethodChannel(registrar.messenger(), kChannel)
        .setMethodHandler([state](const QString& method, const QCborValue& args, lumeron::MethodReply reply) {
            if (method != QLatin1String("initializeApp")) {
                reply.error(lumeron::kNotImplemented, QStringLiteral("unknown request ") + method);
                return;
            }
            if (!args.isMap()) {
                reply.error(lumeron::kBadRequest, QStringLiteral("initializeApp needs the project options"));
                return;
            }
            const QCborMap given = args.toMap();
            // Only the known keys are copied, so an extra key in a repeated request does not make
            // it differ.
            QCborMap options;
            for (const char* key : kOptionKeys) {
                QCborValue v = given.value(QLatin1String(key));
                // An absent key yields an undefined value, so it fails here just like one of
                // another type. An empty string passes.
                if (!v.isString()) {
                    reply.error(lumeron::kBadRequest, QStringLiteral("project option %1 is missing").arg(QLatin1String(key)));
                    return;
                }
                options.insert(QLatin1String(key), v);
            }
            // Initialising again with the same options is harmless; other options would
            // silently change the app under the store's feet.
            if (state->initialised && state->options != options) {
                // The first options stay in force: after projectId "a", a request with "b" is
                // refused, and a further one with "a" still succeeds.
                reply.error(QStringLiteral("duplicate-app"),
                            QStringLiteral("the app is already initialised with other options"));
                return;
            }
            state->initialised = true;
            state->options = options;
            QCborMap answer;
            answer.insert(QStringLiteral("name"), QLatin1String(kDefaultApp));
            answer.insert(QStringLiteral("projectId"), options.value(QStringLiteral("projectId")));
            reply.success(answer);
        });
}

}  // namespace cloudcore
