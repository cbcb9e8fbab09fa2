// The loopback game server as a program of its own:
//   korvo_game_server_double [--port N] [--token TEXT] [--route METHOD PATH BODY]... [--content DIR]
// Prints "listening http://127.0.0.1:<port>" (and "content http://127.0.0.1:<port>" for the
// content server over DIR) and serves until its standard input closes.
#include "tests/Shared/game/doubles/ContentServerDouble.h"
#include "tests/Shared/game/doubles/GameServerDouble.h"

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
    std::string content;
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
        else
        {
            std::fprintf(stderr, "usage: %s [--port N] [--token TEXT] [--route METHOD PATH BODY]... [--content DIR]\n", argv[0]);
            return 2;
        }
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
    std::string line;
    while (std::getline(std::cin, line))
    {
    }
    return 0;
}
