/* A host written in plain C against the engine's C interface: no application object of its
 * own. Starts the test module, waits for the first frame, then sends a request to a C service
 * and checks the answer, then tears everything down. Exit 0 when all went as expected. */
#include <lumeron/lumeron_c.h>
#include <stdio.h>
#include <string.h>

static int frames = 0;
static LumeronEngineRef engine = NULL;

static void on_pong(const uint8_t* reply, size_t size, int answered, void* user_data) {
    (void)user_data;
    LumeronQuitEventLoop(answered && size == 4 && memcmp(reply, "pong", 4) == 0 ? 0 : 4);
}

static void on_frame(void* user_data) {
    int* count = (int*)user_data;
    ++*count;
    LumeronEngineSendMessage(engine, "test/ping", (const uint8_t*)"ping", 4, on_pong, NULL);
}

static void on_ping(const uint8_t* message, size_t size, LumeronResponderRef responder, void* user_data) {
    (void)user_data;
    if (size == 4 && memcmp(message, "ping", 4) == 0)
        LumeronResponderSend(responder, (const uint8_t*)"pong", 4);
    else
        LumeronResponderRelease(responder);
}

int main(void) {
    LumeronProjectRef project =
        LumeronProjectCreate("data/lumeron_assets", "data/icudtl.dat", "testdata/lumeron/ok_module.so");
    const char* argv[] = {"--flag"};
    LumeronProjectSetArguments(project, 1, argv);
    LumeronViewControllerRef controller = LumeronViewControllerCreate(300, 200, project);
    LumeronProjectDestroy(project);
    engine = LumeronViewControllerGetEngine(controller);
    if (!engine || !LumeronViewControllerGetView(controller)) {
        fprintf(stderr, "c_host: %s\n", LumeronViewControllerGetError(controller));
        return 1;
    }
    if (LumeronViewGetNativeWindow(LumeronViewControllerGetView(controller)) == 0) return 5;
    LumeronRegistrarRef registrar = LumeronEngineGetRegistrarForName(engine, "Ping");
    LumeronRegistrarSetMessageHandler(registrar, "test/ping", on_ping, NULL);
    if (LumeronRegistrarGetEngine(registrar) != engine) return 2;

    LumeronEngineSetNextFrameCallback(engine, on_frame, &frames);
    LumeronViewControllerForceRedraw(controller);
    int rc = LumeronRunEventLoop();
    LumeronViewControllerDestroy(controller);
    if (rc != 0 || frames != 1) {
        fprintf(stderr, "c_host: loop %d, frames %d\n", rc, frames);
        return 3;
    }
    printf("c_host: first frame drawn, ping answered, engine released\n");
    return 0;
}
