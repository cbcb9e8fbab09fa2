// The loopback game server as a program of its own:
//   korvo_game_server_double [--port N] [--token TEXT] [--route METHOD PATH BODY]... [--content DIR]
//   korvo_game_server_double --scenario NAME --content DIR [--defaults FILE]
// Prints "listening http://127.0.0.1:<port>" (and "content http://127.0.0.1:<port>" for the
// content server over DIR) and serves until its standard input closes. With a scenario it starts
// the road's servers instead (tests/Shared/game/scenarios/RoadScenario.h) over the bundle folder
// DIR, prints "override KEY VALUE" for each player preference that points the client at them,
// writes those into the user-defaults FILE, and prints "ready" once serving.
#include "tests/Shared/game/doubles/ContentServerDouble.h"
#include "tests/Shared/game/doubles/GameServerDouble.h"
#include "tests/Shared/game/scenarios/RoadScenario.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

int main(int argc, char** argv)
{
    int port = 0;
    std::string token;
    struct Route
    {
        std::string method, path, body;
    };
    std::vector<Route> routes;
    std::string content, scenario, defaults;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--port") == 0 && i + 1 < argc)
            port = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--token") == 0 && i + 1 < argc)
            token = argv[++i];
        else if (std::strcmp(argv[i], "--route") == 0 && i + 3 < argc)
        {
            routes.push_back({argv[i + 1], argv[i + 2], argv[i + 3]});
            i += 3;
        }
        else if (std::strcmp(argv[i], "--content") == 0 && i + 1 < argc)
            content = argv[++i];
        else if (std::strcmp(argv[i], "--scenario") == 0 && i + 1 < argc)
            scenario = argv[++i];
        else if (std::strcmp(argv[i], "--defaults") == 0 && i + 1 < argc)
            defaults = argv[++i];
        else
        {
            std::fprintf(stderr,
                         "usage: %s [--port N] [--token TEXT] [--route METHOD PATH BODY]... [--content DIR]\n"
                         "       %s --scenario NAME --content DIR [--defaults FILE]\n",
                         argv[0], argv[0]);
            return 2;
        }
    }
    std::string line;
    if (!scenario.empty())
    {
        if (content.empty())
        {
            std::fprintf(stderr, "--scenario needs --content DIR\n");
            return 2;
        }
        GameTests::RoadDoubles road(scenario, content);
        if (!road.Valid())
        {
            std::fprintf(stderr, "unknown scenario '%s'\n", scenario.c_str());
            return 2;
        }
        road.ServeMessaging();
        for (const auto& [key, value] : road.Overrides())
            std::printf("override %s %s\n", key.c_str(), value.c_str());
        if (!defaults.empty() && !road.WriteOverrides(defaults))
        {
            std::fprintf(stderr, "cannot write '%s'\n", defaults.c_str());
            return 1;
        }
        std::printf("ready\n");
        std::fflush(stdout);
        while (std::getline(std::cin, line))
        {
        }
        for (const std::string& call : road.CallLog())
            std::printf("call %s\n", call.c_str());
        return 0;
    }
    GameTests::GameServerDouble server(port);
    if (server.Port() <= 0)
    {
        std::fprintf(stderr, "cannot listen on port %d\n", port);
        return 1;
    }
    server.SetToken(token);
    for (const Route& route : routes)
        server.Route(route.method, route.path, {GameTests::GameServerDouble::Reply{200, route.body, {}, 0, false}});
    std::printf("listening %s\n", server.BaseUrl().c_str());
    std::unique_ptr<GameTests::ContentServerDouble> contentServer;
    if (!content.empty())
    {
        contentServer.reset(new GameTests::ContentServerDouble(content));
        std::printf("content %s\n", contentServer->BaseUrl().c_str());
    }
    std::fflush(stdout);
    while (std::getline(std::cin, line))
    {
    }
    return 0;
}
