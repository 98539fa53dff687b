-- Fills the leaderboard with :count verified entries spread over the eight boards, one install
-- token each, a tenth of them sent this week; for measuring reads (bench/server/measure.sh).
-- The bodies are placeholders, not records: these entries are for reading, not for watching.
-- psql -v count=1000000 -f bench/server/fill.sql
BEGIN;
INSERT INTO replays (id, body, name, token, client_ip, submitted_at, status, game_type, score,
                     kills, stones_placed, ticks, state_hash, finished_at)
SELECT md5('fill-' || i), decode(md5('body-' || i), 'hex'),
       chr(65 + i % 26) || chr(65 + (i / 26) % 26) || 'FILL',
       'fill-token-' || lpad(i::text, 12, '0'), '127.0.0.1',
       CASE WHEN i % 10 = 0 THEN now() ELSE now() - interval '30 days' - (i % 300) * interval '1 day' END,
       'verified', (i % 8)::smallint, (hashtext('score-' || i)::bigint & 262143),
       i % 500, i % 2000, 1000 + i % 50000, lpad(to_hex(i), 16, '0'), now()
FROM generate_series(1, :count) AS i;
INSERT INTO board_best (game_type, period_start, token, replay_id, name, score, submitted_at)
SELECT game_type, '-infinity', token, id, name, score, submitted_at
FROM replays WHERE token LIKE 'fill-token-%';
INSERT INTO board_best (game_type, period_start, token, replay_id, name, score, submitted_at)
SELECT game_type, date_trunc('week', submitted_at AT TIME ZONE 'UTC')::date, token, id, name,
       score, submitted_at
FROM replays WHERE token LIKE 'fill-token-%' AND submitted_at > now() - interval '1 day';
COMMIT;
ANALYZE;
