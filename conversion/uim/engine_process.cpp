#include "conversion/uim/engine_process.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>

#include "conversion/buffer_sizes.h"
#include "conversion/euc_text.h"
#include "conversion/uim/engine_protocol.h"
#include "conversion/uim/uim_engine.h"
#include "conversion/uim/uim_session.h"
#include "platform/process/worker_process.h"

namespace {

using platform::WorkerProcess;

// An engine call this slow is taken for one that will not end (Anthy has been seen to
// spin for minutes on a run of digits); sound calls take milliseconds, the start-up
// about 30.
constexpr std::chrono::milliseconds answerBound{2000};
// The most committed bytes a call may ask room for.
constexpr int callRoomLimit = 4 * resultBufferSize;

constexpr const char* startedAnswer = "1";
constexpr const char* lateFault = "Conversion is off: the engine did not answer in time.";
constexpr const char* goneFault = "Conversion is off: the engine failed.";
constexpr const char* interruptedFault = "Conversion is off: the engine was interrupted.";

// -- the engine's process -------------------------------------------------------------

std::string answerTo(const EngineCall& call) {
    const int room = std::clamp(call.size, 0, callRoomLimit);
    std::string buffer(static_cast<std::size_t>(room) + 1, '\0');
    jrKanjiStatus status = {};
    switch (call.request) {
        case EngineRequest::key: {
            const int count =
                uimKanjiString(conversionContext, call.value, buffer.data(), room, &status);
            return encodeAnswer(count, buffer.data(), count, status, uimPassesKeys());
        }
        case EngineRequest::commit: {
            jrKanjiStatusWithValue request = {};
            request.buffer = reinterpret_cast<unsigned char*>(buffer.data());
            request.bytes_buffer = room;
            request.ks = &status;
            const int result =
                uimKanjiControl(conversionContext, KC_KAKUTEI, reinterpret_cast<char*>(&request));
            return encodeAnswer(result, buffer.data(), request.val, status, uimPassesKeys());
        }
        case EngineRequest::width: {
            const int result =
                uimKanjiControl(conversionContext, KC_SETWIDTH,
                                reinterpret_cast<char*>(static_cast<std::intptr_t>(call.value)));
            return encodeAnswer(result, nullptr, 0, status, uimPassesKeys());
        }
    }
    return encodeAnswer(-1, nullptr, 0, status, uimPassesKeys());
}

void serveEngine(int socket, const std::vector<std::string>& engines) {
    const bool started = startUimEngine(engines);
    if (platform::sendMessage(socket, started ? startedAnswer : "") && started) {
        std::string message;
        EngineCall call;
        while (platform::receiveMessage(socket, message) && decodeCall(message, &call)) {
            if (!platform::sendMessage(socket, answerTo(call))) break;
        }
    }
    stopUimEngine();
}

// -- the editor's side ----------------------------------------------------------------

struct EngineProcess {
    std::unique_ptr<WorkerProcess> worker;
    const char* fault = nullptr;
    bool faultReported = false;
    // The echo the engine showed last: the reading a failure leaves in the line.
    std::string shownEcho;
    // The last answer: the status record handed out points into it.
    EngineAnswer answer;
};

EngineProcess& engine() {
    static EngineProcess running;
    return running;
}

void noWarnings(char* argument) {
    if (argument != nullptr) *reinterpret_cast<char***>(argument) = nullptr;
}

void fail(const char* why) {
    EngineProcess& process = engine();
    if (process.worker) process.worker->kill();
    process.worker.reset();
    process.fault = why;
    process.faultReported = false;
}

const char* faultOf(WorkerProcess::Reply reply) {
    switch (reply) {
        case WorkerProcess::Reply::late:
            return lateFault;
        case WorkerProcess::Reply::interrupted:
            return interruptedFault;
        default:
            return goneFault;
    }
}

// Sends the call and takes its answer into engine().answer; false, the engine killed and
// forgotten, when it does not answer soundly.
bool call(const EngineCall& request) {
    EngineProcess& process = engine();
    if (!process.worker->send(encodeCall(request))) {
        fail(goneFault);
        return false;
    }
    std::string message;
    const WorkerProcess::Reply reply = process.worker->receive(message, answerBound);
    if (reply != WorkerProcess::Reply::ready) {
        fail(faultOf(reply));
        return false;
    }
    if (!decodeAnswer(message, &process.answer)) {
        fail(goneFault);
        return false;
    }
    return true;
}

// The answer the engine's process gives a key in direct input that passes (UimSession
// pressKey and finish there), made here: typing without conversion costs no round trip.
void answerPassedKey(int code, int size) {
    const char key = static_cast<char>(code);
    const int count = size > 0 ? 1 : 0;
    jrKanjiStatus status = {};
    char empty[] = "";
    status.echoStr = reinterpret_cast<unsigned char*>(empty);
    decodeAnswer(encodeAnswer(count, &key, count, status, true), &engine().answer);
}

// The answer's committed bytes into buffer, and its status; returns the bytes.
int handOver(char* buffer, int size, jrKanjiStatus* status) {
    EngineProcess& process = engine();
    EngineAnswer& answer = process.answer;
    const int count = std::min(static_cast<int>(answer.committed.size()), std::max(size, 0));
    std::memcpy(buffer, answer.committed.data(), static_cast<std::size_t>(count));
    *status = answer.status;
    if (answer.status.length >= 0)
        process.shownEcho.assign(answer.echo, 0, static_cast<std::size_t>(answer.status.length));
    return count;
}

// The answer of the call that found the engine gone: the reading as it was shown is
// committed, the mode is left empty and the message is the guide line.
int reportFault(char* buffer, int size, jrKanjiStatus* status) {
    EngineProcess& process = engine();
    EngineAnswer& answer = process.answer;
    std::string kept(static_cast<std::size_t>(std::max(size, 0)) + 1, '\0');
    const int count = copyWholeEuc(kept.data(), kept.size(), process.shownEcho.data(),
                                   static_cast<int>(process.shownEcho.size()));
    std::memcpy(buffer, kept.data(), static_cast<std::size_t>(count));
    process.shownEcho.clear();
    answer.status = {};
    answer.status.info = KanjiModeInfo | KanjiGLineInfo;
    answer.echo.clear();
    answer.mode.clear();
    answer.guide = process.fault;
    answer.status.gline.length = static_cast<int>(answer.guide.size());
    answer.pointStatus();
    *status = answer.status;
    process.faultReported = true;
    return count;
}

// Without the engine: the fault once, then every key as itself, as in direct input.
int withoutEngine(int code, char* buffer, int size, jrKanjiStatus* status) {
    if (engine().fault != nullptr && !engine().faultReported) {
        const int count = reportFault(buffer, size - 1, status);
        if (size > count) buffer[count] = static_cast<char>(code);
        return std::min(count + 1, std::max(size, 0));
    }
    *status = {};
    if (size < 1) return 0;
    buffer[0] = static_cast<char>(code);
    return 1;
}

int commitRequest(char* argument) {
    auto* request = reinterpret_cast<jrKanjiStatusWithValue*>(argument);
    if (request == nullptr || request->ks == nullptr) return -1;
    char* buffer = reinterpret_cast<char*>(request->buffer);
    EngineProcess& process = engine();
    if (process.worker && call({EngineRequest::commit, 0, request->bytes_buffer})) {
        request->val = handOver(buffer, request->bytes_buffer, request->ks);
    } else if (process.fault != nullptr && !process.faultReported) {
        request->val = reportFault(buffer, request->bytes_buffer, request->ks);
    } else {
        *request->ks = {};
        request->val = 0;
    }
    return request->val;
}

}  // namespace

int processKanjiString(int, int code, char* buffer, int size, jrKanjiStatus* status) {
    EngineProcess& process = engine();
    if (!process.worker) return withoutEngine(code, buffer, size, status);
    if (process.answer.keysPass && !UimSession::actsInDirectInput(code))
        answerPassedKey(code, size);
    else if (!call({EngineRequest::key, code, size}))
        return reportFault(buffer, size, status);
    return handOver(buffer, size, status);
}

int processKanjiControl(int, int request, char* argument) {
    EngineProcess& process = engine();
    switch (request) {
        case KC_INITIALIZE:
            noWarnings(argument);
            return process.worker ? 0 : -1;
        case KC_FINALIZE:
            noWarnings(argument);
            stopEngineProcess();
            return 0;
        case KC_SETWIDTH:
            if (process.worker) {
                call({EngineRequest::width,
                      static_cast<int>(reinterpret_cast<std::intptr_t>(argument)), 0});
            }
            return 0;
        case KC_KAKUTEI:
            return commitRequest(argument);
        case KC_QUERYMAXMODESTR:
            return UimSession::modeColumns;
        case KC_QUERYCONNECTION:
            // No server: the engine's process is the connection.
            return process.worker ? 1 : 0;
        case KC_SETINITFILENAME:
            // Canna's initialisation file means nothing to uim.
            return 0;
        default:
            return -1;
    }
}

EngineStart startEngineProcess(const std::vector<std::string>& engines) {
    stopEngineProcess();
    EngineProcess& process = engine();
    process.fault = nullptr;
    process.answer.keysPass = false;  // until the new engine says so
    process.worker = WorkerProcess::start([engines](int socket) { serveEngine(socket, engines); });
    if (!process.worker) return EngineStart::unavailable;
    std::string message;
    const WorkerProcess::Reply reply = process.worker->receive(message, answerBound);
    if (reply == WorkerProcess::Reply::ready && message == startedAnswer)
        return EngineStart::running;
    if (reply == WorkerProcess::Reply::ready) {
        // It ends by itself once its socket is closed.
        process.worker.reset();
        return EngineStart::unavailable;
    }
    fail(faultOf(reply));
    return EngineStart::failed;
}

void stopEngineProcess() {
    EngineProcess& process = engine();
    process.worker.reset();
    process.shownEcho.clear();
}

const char* engineProcessFault() {
    return engine().fault;
}
