-- The replays as sent, their verification jobs, and each board's best verified entry per install.

CREATE TABLE replays (
  id            text PRIMARY KEY,           -- the first 32 hex digits of the bytes' SHA-256
  body          bytea NOT NULL,
  name          text NOT NULL,
  token         text NOT NULL,
  client_ip     text NOT NULL,
  submitted_at  timestamptz NOT NULL DEFAULT now(),
  status        text NOT NULL DEFAULT 'pending'
                CHECK (status IN ('pending', 'verified', 'rejected')),
  -- filled in once, by the worker that finishes the job
  game_type     smallint,
  score         bigint,
  kills         bigint,
  stones_placed bigint,
  ticks         bigint,
  state_hash    text,
  claimed       jsonb,
  reason        text,
  finished_at   timestamptz
);

-- One row per replay still to verify; a worker holds it for a lease and deletes it when done,
-- in the same transaction that stores the verdict, so a verdict is stored exactly once.
CREATE TABLE verify_jobs (
  replay_id     text PRIMARY KEY REFERENCES replays (id),
  queued_at     timestamptz NOT NULL DEFAULT now(),
  lease_until   timestamptz,
  lease_owner   text,
  attempts      integer NOT NULL DEFAULT 0
);
CREATE INDEX verify_jobs_queue ON verify_jobs (queued_at);

-- The best verified replay of each install token on each board, for all time
-- (period_start '-infinity') and for each week (period_start its Monday, UTC).
CREATE TABLE board_best (
  game_type     smallint NOT NULL,
  period_start  date NOT NULL,
  token         text NOT NULL,
  replay_id     text NOT NULL REFERENCES replays (id),
  name          text NOT NULL,
  score         bigint NOT NULL,
  submitted_at  timestamptz NOT NULL,
  PRIMARY KEY (game_type, period_start, token)
);
-- the board's order: higher score first, the earlier of equal scores first
CREATE INDEX board_best_rank ON board_best (game_type, period_start, score DESC, submitted_at, replay_id);
