#!/usr/bin/env python3
# The online leaderboard against a real PostgreSQL: starts its own private cluster (as
# scripts/server.sh does), the server and the workers, and checks the API, the verification,
# the limits and the faults (a worker killed mid-job, the server killed mid-request, the database
# restarted under load). Records are real: the headless runner plays them with its bot.
# Run by scripts/server-test.sh; BUILD (default build/) holds the programs.
import hashlib
import http.client
import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BUILD = os.path.abspath(os.environ.get("BUILD", os.path.join(ROOT, "build")))
CLUSTER = os.path.join(ROOT, "build-server", "test-pg")
PG_PORT = int(os.environ.get("TARVOLIN_TEST_PG_PORT", "55491"))
PORT = int(os.environ.get("TARVOLIN_TEST_PORT", "18491"))
LOGS = os.path.join(ROOT, "build-server", "test-logs")
SCRATCH = tempfile.mkdtemp(prefix="tarvolin-server-test-")
TOKEN_A = "tokenA-0123456789abcdef"
TOKEN_B = "tokenB-0123456789abcdef"


def pg_cluster(*arguments):
    return subprocess.run([os.path.join(ROOT, "scripts", "pg-cluster.sh"), *arguments], check=True,
                          capture_output=True, text=True).stdout.strip()


DB = None


def sql(query):
    """Runs one query through psql and gives its rows as lists of strings."""
    out = subprocess.run(["psql", DB, "-tAF", "\t", "-c", query], check=True,
                         capture_output=True, text=True).stdout
    return [line.split("\t") for line in out.splitlines() if line]


def request(method, path, body=None, timeout=10):
    """One request; gives (status, JSON or bytes). A refused or dropped connection gives (0, None)."""
    connection = http.client.HTTPConnection("127.0.0.1", PORT, timeout=timeout)
    try:
        headers = {"Content-Type": "application/octet-stream"} if body is not None else {}
        connection.request(method, path, body=body, headers=headers)
        response = connection.getresponse()
        data = response.read()
        if response.getheader("Content-Type", "").startswith("application/json"):
            return response.status, json.loads(data)
        return response.status, data
    except (ConnectionError, http.client.HTTPException, socket.timeout, OSError):
        return 0, None
    finally:
        connection.close()


def submit(record, name="ANNA", token=TOKEN_A):
    return request("POST", f"/api/v1/replays?name={name}&token={token}", record)


RECORDS = {}


def record(seed, ticks):
    """A real record: the runner's bot plays a game from seed and the runner writes it."""
    key = (seed, ticks)
    if key not in RECORDS:
        path = os.path.join(SCRATCH, f"game-{seed}-{ticks}.tvr")
        script = os.path.join(SCRATCH, f"game-{seed}-{ticks}.txt")
        with open(script, "w") as out:
            out.write(f"seed {seed}\nrun-to 11\nbot {ticks}\nrecord {path}\n")
        subprocess.run([os.path.join(BUILD, "tarvolin-headless"), script], check=True,
                       capture_output=True, cwd=BUILD)
        with open(path, "rb") as data:
            RECORDS[key] = data.read()
    return RECORDS[key]


def verify_file(data):
    """The verifier's own answer on the bytes, as the workers see it."""
    path = os.path.join(SCRATCH, "check.tvr")
    with open(path, "wb") as out:
        out.write(data)
    answer = subprocess.run([os.path.join(BUILD, "tarvolin-headless"), "--verify", path],
                            capture_output=True, text=True)
    return answer.returncode, json.loads(answer.stdout.splitlines()[0])


def read_varint(data, at):
    value, shift = 0, 0
    while True:
        byte = data[at]
        value |= (byte & 0x7F) << shift
        at += 1
        shift += 7
        if byte < 0x80:
            return value, at


def varint(value):
    out = bytearray()
    while True:
        byte = value & 0x7F
        value >>= 7
        if value:
            out.append(byte | 0x80)
        else:
            out.append(byte)
            return bytes(out)


def with_claimed_score(data, score):
    """The record with another claimed score and a checksum made anew (docs/replay-format.md):
    a record that reads well but claims what its game did not reach."""
    at = 4  # magic
    for _ in range(3):  # format version, rules version, game type
        _, at = read_varint(data, at)
    at += 8  # random state
    _, at = read_varint(data, at)  # start tick
    at += 1  # sound switch
    for _ in range(4):  # sound level, light level, pointer x and y
        _, at = read_varint(data, at)
    at += 2  # buttons, end
    _, at = read_varint(data, at)  # ticks
    _, end = read_varint(data, at)  # the score, zigzag
    forged = data[:at] + varint(score * 2) + data[end:-4]
    return forged + zlib.crc32(forged).to_bytes(4, "little")


class TSite:
    """The server and its workers, started and stopped by the tests."""

    def __init__(self):
        self.server = None
        self.workers = []

    def start_server(self, *extra):
        self.server = subprocess.Popen(
            [os.path.join(BUILD, "tarvolin-server"), "--db", DB, "--port", str(PORT),
             "--threads", "8", "--board-cache", "0",
             # no limits but where a test sets them (a later option wins)
             "--submit-rate", "0", "--token-rate", "0", "--read-rate", "0",
             "--address-connections", "0", *extra], stdout=subprocess.DEVNULL)
        for _ in range(100):
            # the server must be this one, not another still holding the port
            if self.server.poll() is None and request("GET", "/api/v1/health")[0] == 200:
                return
            time.sleep(0.1)
        raise RuntimeError("the server did not come up")

    def stop_server(self, how=signal.SIGTERM):
        if self.server:
            self.server.send_signal(how)
            self.server.wait(timeout=30)
            self.server = None

    def start_worker(self, *extra):
        # what the workers say while the database is away goes to build-server/test-logs/
        os.makedirs(LOGS, exist_ok=True)
        log = open(os.path.join(LOGS, f"worker-{len(self.workers)}.log"), "a")
        worker = subprocess.Popen([os.path.join(BUILD, "tarvolin-verify"), "--db", DB, *extra],
                                  stdout=log, stderr=log)
        log.close()
        self.workers.append(worker)
        return worker

    def stop_workers(self):
        for worker in self.workers:
            if worker.poll() is None:
                worker.send_signal(signal.SIGTERM)
        for worker in self.workers:
            worker.wait(timeout=60)
        self.workers = []

    def drain(self):
        """Verifies every pending job with a worker that ends when the queue is empty."""
        subprocess.run([os.path.join(BUILD, "tarvolin-verify"), "--db", DB, "--until-idle"],
                       check=True, stdout=subprocess.DEVNULL, timeout=300)


SITE = TSite()


def setUpModule():
    global DB
    pg_cluster("stop", CLUSTER)
    shutil.rmtree(CLUSTER, ignore_errors=True)
    pg_cluster("start", CLUSTER, str(PG_PORT))
    DB = pg_cluster("url", str(PG_PORT))
    SITE.start_server()


def tearDownModule():
    SITE.stop_workers()
    SITE.stop_server()
    pg_cluster("stop", CLUSTER)
    shutil.rmtree(SCRATCH, ignore_errors=True)


def clear_tables():
    sql("TRUNCATE replays, verify_jobs, board_best")


class ApiTest(unittest.TestCase):
    def setUp(self):
        clear_tables()

    def test_a_submitted_game_is_verified_ranked_and_watchable(self):
        game = record(1, 3000)
        status, answer = submit(game, name="anna")
        self.assertEqual(status, 202, answer)
        replay_id = answer["id"]
        self.assertEqual(answer["status_url"], f"/api/v1/replays/{replay_id}")
        # the same bytes again: the same id, never a second entry
        status, again = submit(game, name="OTTO", token=TOKEN_B)
        self.assertEqual((status, again["id"], again["new"]), (202, replay_id, False))
        self.assertEqual(sql("SELECT count(*) FROM replays"), [["1"]])

        status, pending = request("GET", f"/api/v1/replays/{replay_id}")
        self.assertEqual((status, pending["status"]), (200, "pending"))
        SITE.drain()
        status, verified = request("GET", f"/api/v1/replays/{replay_id}")
        _, own = verify_file(game)
        self.assertEqual(verified["status"], "verified", verified)
        self.assertEqual(verified["name"], "ANNA")
        for key in ("GameType", "Score", "Kills", "StonesPlaced", "Ticks", "StateHash"):
            self.assertEqual(verified[key], own[key], key)
        self.assertEqual(verified["claimed"]["Score"], own["claimed"]["Score"])
        self.assertNotIn("reason", verified)

        status, data = request("GET", f"/api/v1/replays/{replay_id}/file")
        self.assertEqual((status, data), (200, game))

        board_path = f"/api/v1/leaderboards/{own['GameType']}"
        for period in ("all", "week"):
            status, board = request("GET", f"{board_path}?period={period}")
            self.assertEqual(status, 200)
            self.assertEqual([(e["id"], e["name"], e["Score"], e["rank"]) for e in board["entries"]],
                             [(replay_id, "ANNA", own["Score"], 1)], period)
        status, around = request("GET", f"{board_path}/around/{replay_id}")
        self.assertEqual((status, around["rank"], len(around["entries"])), (200, 1, 1))
        other_board = (own["GameType"] + 1) % 8
        self.assertEqual(request("GET", f"/api/v1/leaderboards/{other_board}")[1]["entries"], [])
        self.assertEqual(request("GET", f"/api/v1/leaderboards/{other_board}/around/{replay_id}")[0],
                         404)

    def test_one_entry_per_install_its_best(self):
        games = [record(seed, 2500) for seed in (2, 3, 4)]
        figures = [verify_file(game)[1] for game in games]
        for game, token in zip(games, (TOKEN_A, TOKEN_A, TOKEN_B)):
            self.assertEqual(submit(game, token=token)[0], 202)
        SITE.drain()
        # what the board must hold: per game type, per token, the best score
        best = {}
        for game, token, own in zip(games, (TOKEN_A, TOKEN_A, TOKEN_B), figures):
            key = (own["GameType"], token)
            if key not in best or own["Score"] > best[key]:
                best[key] = own["Score"]
        for game_type in {own["GameType"] for own in figures}:
            status, board = request("GET", f"/api/v1/leaderboards/{game_type}?limit=100")
            expected = sorted((score for (kind, _), score in best.items() if kind == game_type),
                              reverse=True)
            self.assertEqual([entry["Score"] for entry in board["entries"]], expected)

    def test_an_install_withdraws_its_entries(self):
        ranked, other, waiting = record(2, 2500), record(3, 2500), record(4, 2500)
        self.assertEqual(submit(ranked, token=TOKEN_A)[0], 202)
        self.assertEqual(submit(other, token=TOKEN_B)[0], 202)
        SITE.drain()
        status, sent = submit(waiting, token=TOKEN_A)
        self.assertEqual(status, 202)
        # its entry on the board for all time and for the week, and the replay still waiting
        status, answer = request("DELETE", f"/api/v1/replays?token={TOKEN_A}")
        self.assertEqual((status, answer), (200, {"entries": 2, "waiting": 1}))
        SITE.drain()
        self.assertEqual(sql("SELECT DISTINCT token FROM board_best"), [[TOKEN_B]])
        self.assertEqual(sql("SELECT count(*) FROM verify_jobs"), [["0"]])
        status, withdrawn = request("GET", f"/api/v1/replays/{sent['id']}")
        self.assertEqual((withdrawn["status"], withdrawn["reason"]), ("rejected", "withdrawn by its sender"))
        for period in ("all", "week"):
            board = request("GET", f"/api/v1/leaderboards/2?period={period}")[1]
            self.assertEqual([entry["name"] for entry in board["entries"]], ["ANNA"], period)
            self.assertNotIn(sent["id"], [entry["id"] for entry in board["entries"]])
        # withdrawing again takes nothing; a bad token is refused
        self.assertEqual(request("DELETE", f"/api/v1/replays?token={TOKEN_A}"),
                         (200, {"entries": 0, "waiting": 0}))
        self.assertEqual(request("DELETE", "/api/v1/replays?token=short")[0], 400)

    def test_a_damaged_record_is_refused_with_its_reason(self):
        game = bytearray(record(5, 2000))
        game[len(game) // 2] ^= 0x55  # a flipped byte: the record no longer checks
        status, answer = submit(bytes(game))
        self.assertEqual(status, 400, answer)
        self.assertIn("record: ", answer["error"])
        self.assertEqual(sql("SELECT count(*) FROM replays"), [["0"]])

    def test_a_false_claim_is_rejected_and_kept_with_its_reason(self):
        game = record(6, 2500)
        own = verify_file(game)[1]
        forged = with_claimed_score(game, own["Score"] + 5000)
        self.assertEqual(verify_file(forged)[0], 3)  # the verifier's own word: a mismatch
        status, answer = submit(forged)
        self.assertEqual(status, 202, answer)
        SITE.drain()
        status, rejected = request("GET", f"/api/v1/replays/{answer['id']}")
        self.assertEqual(rejected["status"], "rejected")
        self.assertTrue(rejected["reason"])
        self.assertEqual(rejected["claimed"]["Score"], own["Score"] + 5000)
        self.assertEqual(rejected["Score"], own["Score"])
        self.assertEqual(request("GET", f"/api/v1/leaderboards/{own['GameType']}")[1]["entries"], [])
        # the record stays watchable, so anyone can see what it claimed
        self.assertEqual(request("GET", f"/api/v1/replays/{answer['id']}/file"), (200, forged))

    def test_bad_requests_get_a_reason(self):
        game = record(1, 3000)
        cases = [
            ("POST", "/api/v1/replays?name=ABCDEFGH&token=" + TOKEN_A, game, 400, "name"),
            ("POST", "/api/v1/replays?name=A%C3%84&token=" + TOKEN_A, game, 400, "name"),
            ("POST", "/api/v1/replays?name=ANNA&token=short", game, 400, "token"),
            ("POST", "/api/v1/replays?name=ANNA", game, 400, "token"),
            ("POST", "/api/v1/replays?name=ANNA&token=" + TOKEN_A, b"", 400, "empty"),
            ("POST", "/api/v1/replays?name=ANNA&token=" + TOKEN_A, b"GIF89a" * 20, 400, "record"),
            ("POST", "/api/v1/replays?name=ANNA&token=" + TOKEN_A, game[:-1], 400, "record"),
            ("POST", "/api/v1/replays?name=ANNA&token=" + TOKEN_A, b"\0" * (256 * 1024 + 1), 413,
             None),
            ("GET", "/api/v1/replays/xyz", None, 400, "id"),
            ("GET", "/api/v1/replays/" + "0" * 32, None, 404, "no replay"),
            ("GET", "/api/v1/replays/" + "0" * 32 + "/file", None, 404, "no replay"),
            ("GET", "/api/v1/leaderboards/8", None, 400, "game type"),
            ("GET", "/api/v1/leaderboards/1?period=year", None, 400, "period"),
            ("GET", "/api/v1/leaderboards/1?limit=1000", None, 400, "limit"),
            ("GET", "/api/v1/leaderboards/1?offset=-4", None, 400, "offset"),
            ("GET", "/api/v1/leaderboards/1?offset=10001", None, 400, "offset"),
            ("GET", "/api/v1/leaderboards/1/around/" + "0" * 32, None, 404, "not on this board"),
        ]
        for method, path, body, expected, reason in cases:
            status, answer = request(method, path, body)
            self.assertEqual(status, expected, path)
            if reason:
                self.assertIn(reason, answer["error"], path)
        self.assertEqual(sql("SELECT count(*) FROM replays"), [["0"]])


class LimitsTest(unittest.TestCase):
    def setUp(self):
        clear_tables()

    def tearDown(self):
        SITE.stop_server()
        SITE.start_server()

    def test_rate_limits_answer_429(self):
        SITE.stop_server()
        # three at once per address; per token, two
        SITE.start_server("--submit-rate", "6", "--token-rate", "4", "--read-rate", "60")
        games = [record(seed, 300) for seed in (11, 12, 13, 14)]
        statuses = [submit(game, token=TOKEN_A)[0] for game in games[:3]]
        self.assertEqual(statuses, [202, 202, 429])  # the token's two are used up
        self.assertEqual(submit(games[3], token=TOKEN_B)[0], 429)  # the address's three are too
        reads = [request("GET", "/api/v1/leaderboards/1")[0] for _ in range(12)]
        self.assertEqual(reads.count(429), 2)  # ten at once, then one a second

    def test_a_slow_client_holds_no_request_for_long(self):
        # a client that sends half a request and stops is answered and dropped after the read
        # timeout, and the server answers others meanwhile
        slow = socket.create_connection(("127.0.0.1", PORT))
        slow.sendall(b"POST /api/v1/replays?name=A&token=" + TOKEN_A.encode() + b" HTTP/1.1\r\n")
        started = time.monotonic()
        self.assertEqual(request("GET", "/api/v1/health")[0], 200)
        slow.settimeout(30)
        answer = b""
        try:
            while chunk := slow.recv(4096):
                answer += chunk
        except ConnectionResetError:
            pass
        slow.close()
        self.assertLess(time.monotonic() - started, 20)
        self.assertNotIn(b"202", answer.split(b"\r\n")[0])


def trickle(source, outcome, interval=1.0, budget=15):
    """A slow client from the address source: sends a request's first line, then one byte of a
    header every interval, up to budget bytes, and notes what the server did (its first line and
    when, from the first byte; or that the client ran out of bytes first)."""
    started = time.monotonic()
    try:
        slow = socket.create_connection(("127.0.0.1", PORT), timeout=interval,
                                        source_address=(source, 0))
    except OSError:
        outcome.append(("refused", 0.0))
        return
    try:
        slow.sendall(b"GET /api/v1/health HTTP/1.1\r\nX-Slow: ")
        for _ in range(budget):
            try:
                answer = slow.recv(4096)
                line = answer.split(b"\r\n")[0].decode(errors="replace") or "closed"
                outcome.append((line, time.monotonic() - started))
                return
            except socket.timeout:
                slow.sendall(b"a")
            except OSError:
                outcome.append(("closed", time.monotonic() - started))
                return
        outcome.append(("still open", time.monotonic() - started))
    finally:
        slow.close()


class SlowClientsTest(unittest.TestCase):
    """More trickling clients than the server has threads: they are cut by the request deadline
    or refused beyond the connections an address may have, and others are served meanwhile."""
    THREADS = 8
    DEADLINE = 3  # seconds; the trickle would last 15 s
    PER_ADDRESS = 3

    def tearDown(self):
        SITE.stop_server()
        SITE.start_server()

    def serve_others_while_trickling(self, sources):
        SITE.stop_server()
        SITE.start_server("--threads", str(self.THREADS), "--request-deadline", str(self.DEADLINE),
                          "--address-connections", str(self.PER_ADDRESS))
        outcome = []
        clients = [threading.Thread(target=trickle, args=(source, outcome)) for source in sources]
        for client in clients:
            client.start()
        time.sleep(0.5)
        # a normal client, from its own address, while the tricklers are on
        answers = []
        while any(client.is_alive() for client in clients) and len(answers) < 40:
            asked = time.monotonic()
            health = request("GET", "/api/v1/health", timeout=15)[0]
            board = request("GET", "/api/v1/leaderboards/1", timeout=15)[0]
            answers.append((health, board, time.monotonic() - asked))
            time.sleep(0.1)
        for client in clients:
            client.join(timeout=30)
        return outcome, answers

    def test_one_address_gets_its_share_and_each_request_a_deadline(self):
        outcome, answers = self.serve_others_while_trickling(["127.0.0.2"] * 2 * self.THREADS)
        refused = [seconds for line, seconds in outcome if " 429 " in line]
        cut = [(line, seconds) for line, seconds in outcome if " 429 " not in line]
        self.assertEqual(len(outcome), 2 * self.THREADS)
        self.assertEqual(len(cut), self.PER_ADDRESS, outcome)
        self.assertLess(max(refused), self.DEADLINE, outcome)  # at once, not after a deadline
        for line, seconds in cut:
            self.assertIn(line, ("HTTP/1.1 400 Bad Request", "closed"))
            self.assertLess(seconds, 4 * self.DEADLINE, outcome)
        self.assertTrue(answers)
        self.assertTrue(all((health, board) == (200, 200) for health, board, _ in answers), answers)
        # the other threads were free all along: no answer waited for a trickler's deadline
        self.assertLess(max(seconds for _, _, seconds in answers), self.DEADLINE, answers)

    def test_many_addresses_are_cut_by_the_deadline(self):
        sources = [f"127.0.0.{10 + i}" for i in range(self.THREADS + 4)]
        outcome, answers = self.serve_others_while_trickling(sources)
        self.assertEqual(len(outcome), len(sources))
        for line, seconds in outcome:
            self.assertIn(line, ("HTTP/1.1 400 Bad Request", "closed"), outcome)
            # a trickler waits for a thread at most one deadline, then has one deadline
            self.assertLess(seconds, 4 * self.DEADLINE, outcome)
        self.assertTrue(answers)
        self.assertTrue(all((health, board) == (200, 200) for health, board, _ in answers), answers)


class SiteTest(unittest.TestCase):
    def tearDown(self):
        SITE.stop_server()
        SITE.start_server()

    def test_the_web_bundle_is_served_compressed_with_tags(self):
        site = os.path.join(SCRATCH, "site")
        os.makedirs(site, exist_ok=True)
        with open(os.path.join(site, "index.html"), "w") as out:
            out.write("<!doctype html><title>TARVOLIN</title>" + "<p>board</p>" * 200)
        SITE.stop_server()
        SITE.start_server("--site", site)

        def get(path, headers, method="GET"):
            connection = http.client.HTTPConnection("127.0.0.1", PORT, timeout=10)
            connection.request(method, path, headers=headers)
            response = connection.getresponse()
            body = response.read()
            connection.close()
            return response, body

        first, body = get("/", {"Accept-Encoding": "gzip"})
        self.assertEqual(first.status, 200)
        self.assertEqual(first.getheader("Content-Encoding"), "gzip")
        self.assertLess(len(body), 2400)
        tag = first.getheader("ETag")
        self.assertTrue(tag)
        # the page learns from its own headers, asked with a HEAD, that the leaderboard serves it
        self.assertEqual(first.getheader("X-Tarvolin-Leaderboard"), "/api/v1/")
        head, body = get("/", {}, "HEAD")
        self.assertEqual((head.status, body, head.getheader("X-Tarvolin-Leaderboard")),
                         (200, b"", "/api/v1/"))
        again, body = get("/index.html", {"If-None-Match": tag})
        self.assertEqual((again.status, body), (304, b""))
        self.assertIn(get("/../server_test.py", {})[0].status, (400, 404))
        self.assertEqual(request("GET", "/api/v1/health")[0], 200)  # the API is not shadowed

    def test_files_named_by_their_bytes_are_kept_and_the_page_asked_again(self):
        site = os.path.join(SCRATCH, "named-site")
        os.makedirs(site, exist_ok=True)
        files = {  # name: (type, kept for a year)
            "index.html": ("text/html", False),
            "sw.js": ("text/javascript", False),
            "manifest.webmanifest": ("application/manifest+json", False),
            "tarvolin.0123456789abcdef.wasm": ("application/wasm", True),
            "tarvolin.0123456789abcdef.data": ("application/octet-stream", True),
            "page.fedcba9876543210.js": ("text/javascript", True),
            "tarvolin-test.js": ("text/javascript", False),
            "page.0123456789ABCDEF.js": ("text/javascript", False),  # not a hash: capitals
            "page.0123456789abcde.js": ("text/javascript", False),  # 15 digits
            ".0123456789abcdef.js": ("text/javascript", False),  # no name before the hash
        }
        for name in files:
            with open(os.path.join(site, name), "w") as out:
                out.write("x")
        SITE.stop_server()
        SITE.start_server("--site", site)

        def get(name, headers):
            connection = http.client.HTTPConnection("127.0.0.1", PORT, timeout=10)
            connection.request("GET", "/" + name, headers=headers)
            response = connection.getresponse()
            response.read()
            connection.close()
            return response

        for name, (kind, kept) in files.items():
            caching = "public, max-age=31536000, immutable" if kept else "no-cache"
            first = get(name, {})
            self.assertEqual(first.status, 200, name)
            self.assertTrue(first.getheader("Content-Type", "").startswith(kind), name)
            self.assertEqual(first.getheader("Cache-Control"), caching, name)
            # a 304 carries the same caching as the file
            again = get(name, {"If-None-Match": first.getheader("ETag")})
            self.assertEqual((again.status, again.getheader("Cache-Control")), (304, caching), name)


class FaultsTest(unittest.TestCase):
    def setUp(self):
        clear_tables()

    def tearDown(self):
        SITE.stop_workers()
        if SITE.server is None:
            SITE.start_server()

    def check_exactly_once(self, ids):
        """Every accepted id ends verified or rejected once, and the board holds each install's
        best of the verified ones."""
        rows = sql("SELECT id, status FROM replays")
        self.assertEqual(sorted(row[0] for row in rows), sorted(set(ids)))
        self.assertTrue(all(row[1] in ("verified", "rejected") for row in rows), rows)
        self.assertEqual(sql("SELECT count(*) FROM verify_jobs"), [["0"]])
        wrong = sql("""
            SELECT b.game_type, b.token FROM board_best b
            WHERE b.period_start = '-infinity' AND b.score <> (
              SELECT max(r.score) FROM replays r WHERE r.status = 'verified'
              AND r.game_type = b.game_type AND r.token = b.token)""")
        self.assertEqual(wrong, [])
        missing = sql("""
            SELECT DISTINCT game_type, token FROM replays r WHERE status = 'verified'
            AND NOT EXISTS (SELECT 1 FROM board_best b WHERE b.period_start = '-infinity'
              AND b.game_type = r.game_type AND b.token = r.token)""")
        self.assertEqual(missing, [])

    def test_a_worker_killed_mid_job_leaves_it_to_another(self):
        game = record(21, 3000)
        status, answer = submit(game)
        self.assertEqual(status, 202)
        # the real verifier, started a little late, so the worker is surely killed mid-job
        slow = os.path.join(SCRATCH, "slow-verifier")
        with open(slow, "w") as out:
            out.write(f"#!/bin/sh\nsleep 3\nexec {BUILD}/tarvolin-headless \"$@\"\n")
        os.chmod(slow, 0o755)
        worker = SITE.start_worker("--verifier", slow, "--lease", "2")
        for _ in range(250):
            if sql("SELECT count(*) FROM verify_jobs WHERE lease_owner IS NOT NULL") == [["1"]]:
                break
            time.sleep(0.02)
        worker.kill()
        worker.wait()
        self.assertEqual(request("GET", f"/api/v1/replays/{answer['id']}")[1]["status"], "pending")
        # nobody takes the job while the dead worker's lease runs; then the next worker does
        SITE.drain()
        self.assertEqual(sql("SELECT count(*) FROM verify_jobs"), [["1"]])
        time.sleep(2.5)
        SITE.drain()
        self.check_exactly_once([answer["id"]])
        status, verified = request("GET", f"/api/v1/replays/{answer['id']}")
        self.assertEqual(verified["status"], "verified")

    def test_server_killed_and_database_restarted_under_load(self):
        games = [record(seed, 1500 + 100 * (seed % 5)) for seed in range(30, 54)]
        accepted = []
        lock = threading.Lock()
        stop = threading.Event()

        def send(part):
            for index, game in enumerate(part):
                token = (TOKEN_A, TOKEN_B)[index % 2]
                for _ in range(100):
                    status, answer = submit(game, token=token)
                    if status == 202:
                        with lock:
                            accepted.append(answer["id"])
                        break
                    time.sleep(0.1)  # refused, dropped or unavailable: send again, as a client would

        def read_boards():
            while not stop.is_set():
                request("GET", "/api/v1/leaderboards/2?limit=50", timeout=2)

        for _ in range(2):
            SITE.start_worker("--lease", "3", "--cpu-limit", "30")
        senders = [threading.Thread(target=send, args=(games[i::3],)) for i in range(3)]
        reader = threading.Thread(target=read_boards)
        for thread in senders + [reader]:
            thread.start()
        time.sleep(0.3)
        SITE.stop_server(signal.SIGKILL)  # mid-request
        SITE.start_server()
        time.sleep(0.3)
        pg_cluster("kill", CLUSTER)  # the database goes away at once, as in a crash
        time.sleep(1)
        pg_cluster("start", CLUSTER, str(PG_PORT))
        for thread in senders:
            thread.join(timeout=240)
        stop.set()
        reader.join(timeout=30)
        self.assertEqual(len(set(accepted)), len(games))
        # the workers finish the queue; a lease held by a worker the restart cut off runs out
        deadline = time.monotonic() + 240
        while sql("SELECT count(*) FROM verify_jobs") != [["0"]] and time.monotonic() < deadline:
            time.sleep(0.5)
        SITE.stop_workers()
        self.check_exactly_once(accepted)


class DesktopTest(unittest.TestCase):
    """The desktop game's outbox, sent by `tarvolin --send-queued` as a player would: in a home of
    its own, without a display (the sending opens no window)."""

    def setUp(self):
        clear_tables()
        self.home = tempfile.mkdtemp(dir=SCRATCH, prefix="desktop-")
        self.outbox = os.path.join(self.home, "data", "tarvolin", "outbox")
        self.settings = os.path.join(self.home, "config", "tarvolin", "settings")
        os.makedirs(self.outbox)
        os.makedirs(os.path.dirname(self.settings))
        with open(self.settings, "w") as out:
            out.write("name=desk\n")

    def tearDown(self):
        if SITE.server is None:
            SITE.start_server()

    def queue(self, name, data):
        with open(os.path.join(self.outbox, name), "wb") as out:
            out.write(data)

    def send_queued(self):
        env = {key: value for key, value in os.environ.items()
               if key not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
        env.update(HOME=self.home, XDG_DATA_HOME=os.path.join(self.home, "data"),
                   XDG_CONFIG_HOME=os.path.join(self.home, "config"))
        return subprocess.run([os.path.join(BUILD, "tarvolin"), "--server",
                               f"http://127.0.0.1:{PORT}", "--send-queued"],
                              env=env, cwd=self.home, capture_output=True, text=True, timeout=60)

    def queued(self):
        return sorted(name for name in os.listdir(self.outbox) if name.endswith(".tvr"))

    def token(self):
        with open(self.settings) as settings:
            lines = [line.strip() for line in settings if line.startswith("token=")]
        self.assertEqual(len(lines), 1, "the install's token is kept in the settings")
        return lines[0][len("token="):]

    def test_queued_games_are_sent_verified_and_ranked(self):
        games = [record(seed, 2500) for seed in (61, 62)]
        damaged = bytearray(record(63, 2000))
        damaged[len(damaged) // 2] ^= 0x55
        self.queue("game-20261213-020000-000.tvr", games[0])
        self.queue("game-20261213-020000-001.tvr", bytes(damaged))
        self.queue("game-20261213-020100-000.tvr", games[1])
        answer = self.send_queued()
        self.assertEqual(answer.returncode, 0, answer.stderr)
        self.assertIn("2 sent, 1 set aside, 0 waiting", answer.stdout)
        self.assertEqual(self.queued(), [])
        # the damaged file is kept aside with the reason, never lost
        refused = os.path.join(self.outbox, "refused")
        self.assertIn("game-20261213-020000-001.tvr", answer.stderr)
        with open(os.path.join(refused, "game-20261213-020000-001.tvr"), "rb") as kept:
            self.assertEqual(kept.read(), bytes(damaged))
        with open(os.path.join(refused, "game-20261213-020000-001.tvr.reason")) as reason:
            self.assertIn("no record the game can read", reason.read())

        SITE.drain()
        token = self.token()
        self.assertEqual(sql("SELECT DISTINCT name, token FROM replays"), [["DESK", token]])
        figures = [verify_file(game)[1] for game in games]
        for game, own in zip(games, figures):
            replay_id = hashlib.sha256(game).hexdigest()[:32]
            status, verified = request("GET", f"/api/v1/replays/{replay_id}")
            self.assertEqual((status, verified["status"]), (200, "verified"))
            best = max(other["Score"] for other in figures if other["GameType"] == own["GameType"])
            board = request("GET", f"/api/v1/leaderboards/{own['GameType']}")[1]["entries"]
            self.assertEqual([(entry["name"], entry["Score"]) for entry in board],
                             [("DESK", best)])
        # sending again finds nothing to send and keeps the same token
        again = self.send_queued()
        self.assertEqual((again.returncode, self.token()), (0, token))

    def test_a_game_waits_while_the_server_is_down_and_goes_when_it_is_back(self):
        game = record(64, 2500)
        self.queue("game-20261213-030000-000.tvr", game)
        SITE.stop_server()
        answer = self.send_queued()
        self.assertEqual(answer.returncode, 1, answer.stdout)
        self.assertIn("did not answer", answer.stderr)
        self.assertIn("0 sent, 0 set aside, 1 waiting", answer.stdout)
        self.assertEqual(self.queued(), ["game-20261213-030000-000.tvr"])

        SITE.start_server()
        answer = self.send_queued()
        self.assertEqual(answer.returncode, 0, answer.stderr)
        self.assertEqual(self.queued(), [])
        SITE.drain()
        own = verify_file(game)[1]
        board = request("GET", f"/api/v1/leaderboards/{own['GameType']}")[1]["entries"]
        self.assertEqual([(entry["id"], entry["name"], entry["Score"]) for entry in board],
                         [(hashlib.sha256(game).hexdigest()[:32], "DESK", own["Score"])])


class WebPageTest(unittest.TestCase):
    """The players' page served by the server beside the API, in chromium (page_test.mjs): the
    board, a game sent through the page's offer and verified by a worker, watched from the board;
    the choices that send nothing. Needs the web bundle and playwright-core, which
    scripts/server-test.sh provides."""

    SITE_DIR = os.path.join(ROOT, "build-web", "site")
    PLAYWRIGHT = os.path.join(ROOT, "tests", "web", "node_modules", "playwright-core")

    def setUp(self):
        if not (os.path.isfile(os.path.join(self.SITE_DIR, "tarvolin-test.js"))
                and os.path.isdir(self.PLAYWRIGHT) and shutil.which("node")):
            self.skipTest("no web bundle (scripts/web-test.sh or scripts/server-test.sh builds it)")
        clear_tables()
        SITE.stop_server()
        SITE.start_server("--site", self.SITE_DIR)
        SITE.start_worker()

    def tearDown(self):
        SITE.stop_workers()
        SITE.stop_server()
        SITE.start_server()

    def test_the_page_shows_sends_and_watches_the_board(self):
        shots = os.environ.get("TARVOLIN_SHOTS")
        run = subprocess.run(
            ["node", os.path.join(ROOT, "tests", "server", "page_test.mjs"),
             "--base", f"http://127.0.0.1:{PORT}", "--site", self.SITE_DIR,
             "--runner", os.path.join(BUILD, "tarvolin-headless"),
             *(["--shots", shots] if shots else [])],
            capture_output=True, text=True, timeout=400)
        sys.stdout.write(run.stdout)
        sys.stderr.write(run.stderr)
        self.assertEqual(run.returncode, 0, "the page test failed (its lines above)")


if __name__ == "__main__":
    unittest.main(verbosity=2)
