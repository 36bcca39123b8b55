#include "MidiInput.h"

#include "LastingClient.h"

#include <vector>

namespace platform {

namespace {

// Installs its handler on each client; a handler runs on the client's thread and posts the
// message to this object, so a message still on its way when the input goes is dropped.
class ClientMidiInput final : public MidiInput {
public:
    explicit ClientMidiInput(std::shared_ptr<MidiClients> clients) : clients_(std::move(clients)) {
        for (LastingClient* client : lastingClients())
            client->setInputHandler([this](std::uint32_t message) {
                QMetaObject::invokeMethod(
                    this, [this, message] { emit received(message); }, Qt::QueuedConnection);
            });
    }

    // A client calls its handler under a lock that setInputHandler takes too: once this
    // returns, no handler of ours runs.
    ~ClientMidiInput() override {
        for (LastingClient* client : lastingClients())
            client->setInputHandler({});
    }

private:
    std::vector<LastingClient*> lastingClients() const {
        if (!clients_) return {};
        std::vector<LastingClient*> clients;
        for (LastingClient* client : {clients_->alsa.get(), clients_->jack.get()})
            if (client) clients.push_back(client);
        return clients;
    }

    const std::shared_ptr<MidiClients> clients_;
};

} // namespace

std::unique_ptr<MidiInput> CreateMidiInput(std::shared_ptr<MidiClients> clients) {
    return std::make_unique<ClientMidiInput>(std::move(clients));
}

} // namespace platform
