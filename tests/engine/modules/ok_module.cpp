// A small app module for the engine's tests: answers on "test/module" with what its entry got.
#include <QCborArray>
#include <QCborMap>
#include <QLineEdit>
#include <QWidget>
#include <lumeron/channels.h>

// Turns the context's handles into engine and view objects, copies the arguments, puts a small
// widget tree under the view and registers the reply handler. It returns at once, so requests are
// answered later.
extern "C" LUMERON_APP_EXPORT int lumeron_app_main(const LumeronAppContext* context) {
    auto* engine = lumeron::Engine::fromHandle(context->engine);
    auto* view = lumeron::View::fromHandle(context->view);
    QCborArray args;
    for (int i = 0; i < context->argc; ++i) args.append(QString::fromUtf8(context->argv[i]));
    auto* root = new QWidget(view);
    root->setObjectName(QStringLiteral("moduleRoot"));
    auto* field = new QLineEdit(root);
    field->setObjectName(QStringLiteral("moduleField"));
    root->show();
    // The handler captures args by value, since the local is gone when a request arrives. Other
    // methods get an error instead of silence.
    lumeron::MethodChannel(engine->messenger(), QStringLiteral("test/module"))
        .setMethodHandler([args](const QString& method, const QCborValue&, lumeron::MethodReply reply) {
            if (method == QLatin1String("args"))
                reply.success(args);
            else
                reply.error(lumeron::kNotImplemented, method);
        });
    return 0;
}
