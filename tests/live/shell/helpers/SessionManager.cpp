// A session manager as a desktop runs one (XSMP over ICE), for one client: it listens on a local
// socket and prints "SESSION_MANAGER=<address>" for the client's environment, then "registered"
// once the client has joined. The line "logout" on its standard input ends the session as a
// logout does: the client is asked to save for a shutdown ("saved" once it says it has), then to
// die ("closed" once it has left).
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The callbacks run on the main thread, inside the IceProcessMessages calls of main, so these need
// no lock. newClient sets client once the session protocol starts on a connection that main has
// already put in clientConnection; closeConnection clears both and sets closed, which ends main's
// loop.
SmsConn client = nullptr;
IceConn clientConnection = nullptr;
bool closed = false;

// Flushed line by line, because output to a pipe is otherwise held back and whoever waits for the
// line would not see it.
void say(const char* line) {
    std::puts(line);
    std::fflush(stdout);
}

// Local connections only, and no authentication: the test's session is its own.
Bool anyHost(char*) { return True; }

// Both ids are the callback's to free, and either may be null, which free accepts: a new client
// brings no previous id, and the library may fail to generate one, in which case the fixed text is
// sent.
Status registerClient(SmsConn connection, SmPointer, char* previousId) {
    char* identifier = SmsGenerateClientID(connection);
    std::string fallback = "1mirvel-test-client";
    const Status status = SmsRegisterClientReply(connection, identifier ? identifier : fallback.data());
    std::free(previousId);
    std::free(identifier);
    say("registered");
    return status;
}

// With one client there is no queue for the user's attention, so the request is granted at once;
// phase 2 below likewise has no other clients to wait for.
void interactRequest(SmsConn connection, SmPointer, int) { SmsInteract(connection); }
void interactDone(SmsConn, SmPointer, Bool) {}
void saveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}
void saveYourselfPhase2Request(SmsConn connection, SmPointer) { SmsSaveYourselfPhase2(connection); }

// Whether the save succeeded is not looked at: the client is told to die either way, and its
// leaving then arrives in closeConnection.
void saveYourselfDone(SmsConn connection, SmPointer, Bool) {
    say("saved");
    SmsDie(connection);
}

void closeConnection(SmsConn connection, SmPointer, int count, char** reasons) {
    SmFreeReasons(count, reasons);
    // Fetched before the clean-up, which frees the session connection it is read from. Without
    // shutdown negotiation the close does not wait for the client to agree.
    IceConn ice = SmsGetIceConnection(connection);
    SmsCleanUp(connection);
    IceSetShutdownNegotiation(ice, False);
    IceCloseConnection(ice);
    client = nullptr;
    clientConnection = nullptr;
    closed = true;
    say("closed");
}

// The array and each property in it belong to the callback; nothing is stored, which is why
// getProperties answers with none.
void setProperties(SmsConn, SmPointer, int count, SmProp** properties) {
    for (int index = 0; index < count; ++index) SmFreeProperty(properties[index]);
    std::free(properties);
}

void deleteProperties(SmsConn, SmPointer, int count, char** names) {
    for (int index = 0; index < count; ++index) std::free(names[index]);
    std::free(names);
}

void getProperties(SmsConn connection, SmPointer) { SmsReturnProperties(connection, 0, nullptr); }

Status newClient(SmsConn connection, SmPointer, unsigned long* mask, SmsCallbacks* callbacks, char**) {
    client = connection;
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
            SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask | SmsSaveYourselfDoneProcMask |
            SmsCloseConnectionProcMask | SmsSetPropertiesProcMask | SmsDeletePropertiesProcMask |
            SmsGetPropertiesProcMask;
    callbacks->register_client.callback = registerClient;
    callbacks->interact_request.callback = interactRequest;
    callbacks->interact_done.callback = interactDone;
    callbacks->save_yourself_request.callback = saveYourselfRequest;
    callbacks->save_yourself_phase2_request.callback = saveYourselfPhase2Request;
    callbacks->save_yourself_done.callback = saveYourselfDone;
    callbacks->close_connection.callback = closeConnection;
    callbacks->set_properties.callback = setProperties;
    callbacks->delete_properties.callback = deleteProperties;
    callbacks->get_properties.callback = getProperties;
    return 1;
}

}  // namespace

int main() {
    char error[256] = {};
    if (!SmsInitialize("mirvel-test", "1.0", newClient, nullptr, anyHost, sizeof error, error)) {
        std::fprintf(stderr, "%s\n", error);
        return 1;
    }
    int listenCount = 0;
    IceListenObj* listeners = nullptr;
    if (!IceListenForConnections(&listenCount, &listeners, sizeof error, error)) {
        std::fprintf(stderr, "%s\n", error);
        return 1;
    }
    std::vector<IceListenObj> local;
    for (int index = 0; index < listenCount; ++index) {
        IceSetHostBasedAuthProc(listeners[index], anyHost);
        char* address = IceGetListenConnectionString(listeners[index]);
        // Only the local socket is offered; the network ones are closed at once.
        if (std::strncmp(address, "local/", 6) == 0) {
            // The prefix is the transport: "local/host:/path" matches in its first six characters,
            // "tcp/host:4000" does not.
            local.push_back(listeners[index]);
        } else {
            ::close(IceGetListenConnectionNumber(listeners[index]));
        }
        std::free(address);
    }
    if (local.empty()) return 1;
    char* addresses = IceComposeNetworkIdList(static_cast<int>(local.size()), local.data());
    std::printf("SESSION_MANAGER=%s\n", addresses);
    std::fflush(stdout);
    std::free(addresses);

    std::string input;
    while (!closed) {
        // Rebuilt on each pass, as the client's connection comes and goes. Standard input is at 0,
        // the listeners follow from 1, and the client, if there is one, is last: with one listener
        // it is at 2.
        std::vector<pollfd> watched{{STDIN_FILENO, POLLIN, 0}};
        for (IceListenObj listener : local) watched.push_back({IceGetListenConnectionNumber(listener), POLLIN, 0});
        if (clientConnection) watched.push_back({IceConnectionNumber(clientConnection), POLLIN, 0});
        if (::poll(watched.data(), watched.size(), -1) < 0) return 1;
        if (watched[0].revents != 0) {
            char buffer[64];
            const ssize_t read = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (read <= 0) return 0;
            input.append(buffer, static_cast<std::size_t>(read));
            // Input is gathered across reads, so "log" and then "out\n" still make the line. It is
            // looked at only when input arrives, so logout belongs after "registered".
            if (input.find("logout\n") != std::string::npos && client) {
                input.clear();
                SmsSaveYourself(client, SmSaveBoth, True, SmInteractStyleAny, False);
            }
        }
        for (std::size_t index = 0; index < local.size(); ++index) {
            if (watched[index + 1].revents == 0) continue;
            IceAcceptStatus status = IceAcceptSuccess;
            IceConn accepted = IceAcceptConnection(local[index], &status);
            if (!accepted || status != IceAcceptSuccess) continue;
            // An accepted socket is not yet an ICE connection: its messages are processed here
            // until the handshake is settled, and only an accepted one becomes the client's.
            while (IceConnectionStatus(accepted) == IceConnectPending) {
                if (IceProcessMessages(accepted, nullptr, nullptr) == IceProcessMessagesIOError) break;
            }
            if (IceConnectionStatus(accepted) == IceConnectAccepted) clientConnection = accepted;
        }
        // A client accepted in this same pass is not in watched yet, and the last entry is then a
        // listener. Comparing descriptors keeps that listener's event from starting a read on the
        // client that could block.
        if (clientConnection && watched.back().fd == IceConnectionNumber(clientConnection) && watched.back().revents != 0) {
            if (IceProcessMessages(clientConnection, nullptr, nullptr) == IceProcessMessagesIOError) {
                clientConnection = nullptr;
                say("closed");
                closed = true;
            }
        }
    }
    return 0;
}
