#pragma once
// The voyage routes of the loopback game server. Scripted, not a simulation: each route answers
// its canned replies in order (the last one repeats), and any reply may be delayed, held or fail.
// A scenario says what each poll of the narrative log brings, for example "three polls; the third
// brings a dilemma":
//
//     VoyageRoutes voyages(server);
//     voyages.Polls({{}, {}, {{VoyageRoutes::Entry(Key::kDilemma, "A signal")}, VoyageRoutes::WithDilemma(5)}});
//
// The texts come from the protocol vocabulary; enum names from its X-macros.

#include "tests/Shared/game/doubles/GameServerDouble.h"

#include <string>
#include <utility>
#include <vector>

namespace GameTests
{
class VoyageRoutes
{
public:
    struct Poll
    {
        std::vector<std::string> entries; // log entries, JSON objects
        std::string voyageMembers;        // when not empty, an update of the voyage with these members
        int status = 200;
        int delayMs = 0;
        bool hold = false;
    };

    // The voyage in the replies; every route answers an empty data reply until scripted. Open
    // routes ask for no token (the road's servers, whose guest token comes from the account service).
    explicit VoyageRoutes(GameServerDouble& server, int voyageId = 1, bool open = false);

    // Method and path of every voyage request.
    static std::vector<std::pair<std::string, std::string>> Routes();
    // The name a voyage or dilemma state travels as.
    static std::string StateName(int state);
    static std::string DilemmaStateName(int state);

    // The refresh route's replies, one per poll in order.
    void Polls(const std::vector<Poll>& polls);
    // One route's replies (path of Routes()).
    void Script(const std::string& path, std::vector<GameServerDouble::Reply> replies);

    // A log entry of the kind with the text and more members (JSON without braces).
    static std::string Entry(const std::string& encounterType, const std::string& text, const std::string& more = "");
    // A voyage's members: its state (by name) and HP, then more.
    static std::string Voyage(int state, int hp, const std::string& more = "");
    // Voyage members with an unresolved dilemma of the id (two options).
    static std::string WithDilemma(int dilemmaId);
    // A poll's reply body: the log's data object, after the voyage update when there is one.
    std::string PollBody(const Poll& poll) const;

private:
    GameServerDouble& m_Server;
    int m_VoyageId;
    bool m_Open;
};
}
